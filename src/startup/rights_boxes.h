#pragma once
// The rights an operator can hold, one check box each in the rights editor, in
// box order: the order in which a saved rights string lists its keys.
#include <QString>
#include <array>

namespace wy::startup {

enum class RightsGroup {
    OperatorPanel, // beside the tabs, always visible
    BaseData,      // 基础资料
    Householders,  // 用户管理
    Charging,      // 收费管理
    ReportCentre,  // 报表中心: loaded and saved, never shown
    Maintenance,   // 维护
};

enum class BoxLook { Plain, Red, Green };

struct RightsBox {
    const char16_t* key;
    const char16_t* caption;  // report boxes: a fixed caption, replaced by the report's title
    const char16_t* rowLabel; // text at the start of the box's row, or empty
    RightsGroup group;
    int column; // 0 left, 1 right
    int row;    // row within the column
    int slot;   // 0 first box of the row, 1 second
    bool hidden;
    BoxLook look;
    bool large; // 12-point 黑体
};

inline constexpr int RightsBoxCount = 74;

const std::array<RightsBox, RightsBoxCount>& rightsBoxes();

// The box of a key, compared without regard to case; -1 when no box has it.
int rightsBoxOf(const QString& key);

// True for the boxes of report rights, "RP" and the report's ID.
bool isReportRight(const RightsBox& box);
int reportIdOf(const RightsBox& box);

} // namespace wy::startup
