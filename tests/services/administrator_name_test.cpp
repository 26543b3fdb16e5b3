/*
 * Checks which user names looksLikeAdministratorName takes for ADMIN. The match covers the whole
 * name: white space around it, invisible characters, accents, letter case and width are ignored,
 * while a space inside, as in AD MIN, or extra letters, as in ADMINS, make it another name.
 */
#include "services/administrator_name.h"

#include <gtest/gtest.h>

namespace wy::services {
namespace {

TEST(AdministratorName, LookAlikesReadAsTheAdministrator)
{
    const char* const lookAlikes[] = {
        "ADMIN",
        "admin",
        " Admin\t",
        "\u3000ADMIN\u00a0", // white space of any kind
        "ＡＤＭＩＮ",
        "ａｄｍｉｎ", // full width
        "ADMIN\u200b",
        "AD\u200dMIN",
        "\ufeffADMIN",
        "ADM\u00adIN", // invisible
        "\u0410DMIN",
        "ADM\u0406N",
        "\u0391D\u039cI\u039d",
        "ADMlN", // other scripts, a small l
        "ADMI\u0301N",
    };
    for (const char* name : lookAlikes)
        EXPECT_TRUE(looksLikeAdministratorName(QString::fromUtf8(name))) << name;
    const char* const others[] = {"ADMINS", "AD MIN", "ADM", "管理员", "", "ADMlNISTRATOR", "DAMIN"};
    for (const char* name : others)
        EXPECT_FALSE(looksLikeAdministratorName(QString::fromUtf8(name))) << name;
}

} // namespace
} // namespace wy::services
