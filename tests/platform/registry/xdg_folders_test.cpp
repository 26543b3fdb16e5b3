// The user's folders by the XDG Base Directory rules: an absolute value of the
// variable, else the default under HOME (a relative value is ignored).
#include "platform/registry/registry.h"
#include "platform/registry/xdg_folders.h"

#include "support/scoped_environment.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::registry {
namespace {

TEST(XdgFolders, AnAbsoluteValueCountsAnythingElseGivesTheDefaultUnderHome)
{
    test::ScopedEnvironment environment;
    environment.set("HOME", "/home/clerk");
    const struct {
        QByteArray value;
        QString data, config;
    } cases[] = {
        {"/srv/xdg", u"/srv/xdg"_s, u"/srv/xdg"_s},
        {"/srv/xdg/", u"/srv/xdg"_s, u"/srv/xdg"_s},
        {"relxdg", u"/home/clerk/.local/share"_s, u"/home/clerk/.config"_s},
        {"./relxdg", u"/home/clerk/.local/share"_s, u"/home/clerk/.config"_s},
        {"~/xdg", u"/home/clerk/.local/share"_s, u"/home/clerk/.config"_s},
        {"", u"/home/clerk/.local/share"_s, u"/home/clerk/.config"_s},
        {QByteArray(), u"/home/clerk/.local/share"_s, u"/home/clerk/.config"_s},
    };
    for (const auto& c : cases) {
        environment.set("XDG_DATA_HOME", c.value);
        environment.set("XDG_CONFIG_HOME", c.value);
        EXPECT_EQ(xdgDataHome(), c.data) << c.value.constData();
        EXPECT_EQ(xdgConfigHome(), c.config) << c.value.constData();
    }
    environment.set("XDG_CONFIG_HOME", "relxdg");
    EXPECT_EQ(storageFile(), u"/home/clerk/.config/wuye/registry.ini"_s);
}

} // namespace
} // namespace wy::registry
