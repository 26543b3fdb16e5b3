/*
 * Describes two fee entry windows as data, one for householders' fees and one for the shared fees
 * of buildings. Each variant names its tables, key and paid columns, rights, texts, sort orders,
 * grid column rules and header boxes, and sets flags such as paidLocksRow and hasSeekPrintRecalc,
 * which editView tests. The helpers build the lists when a variant is first asked for; from then
 * on its callers share one constant object. A difference between the windows therefore belongs in
 * the variants.
 */
#include "feeentry/fee_entry_variant.h"

#include "lists/grid_column.h"

namespace wy::feeentry {

using namespace Qt::StringLiterals;

namespace {

std::vector<HeaderBox> householderBoxes()
{
    // Row one: who; row two: the amounts, six boxes of 1900 twips each.
    std::vector<HeaderBox> boxes = {
        {u"用户编号"_s, u"用户编号(／)"_s, 90, 1200, 75, 1300, false, 16},
        {u"用户名称"_s, u"用户名称(＊)"_s, 2600, 3710, 75, 1500, false, 32},
        {u"通讯地址"_s, u"通讯地址"_s, 5320, 6100, 75, 2700, true, 0},
    };
    // Each pair is a column and the label it is shown under; 滞纳金 appears as 违约金, as it does in the
    // grid's column rules.
    const char16_t* amounts[][2] = {
        {u"滞纳金", u"违约金"}, {u"实缴金额", u"实缴金额"}, {u"本期金额", u"本期金额"}, {u"期末结余", u"期末结余"}};
    // Places 0 and 3 are left free for 期初结余 and 应缴金额, which are added separately below.
    const int amountPlace[] = {2, 4, 1, 5}; // their places in row two
    for (int i = 0; i < 4; ++i) {
        // Place 2 gives x = 90 + 3800 = 3890 and a box at 4670; 1050 wide, it ends at 5720, 70
        // twips before the next place at 5790.
        const int x = 90 + amountPlace[i] * 1900;
        boxes.push_back(
            {QString::fromUtf16(amounts[i][0]), QString::fromUtf16(amounts[i][1]), x, x + 780, 555, 1050, true, 0});
    }
    // This is entry 7 counted from 0, after three boxes and four amounts. The householder
    // variant's remarkBox holds that index, so a box inserted earlier has to raise it.
    boxes.push_back({u"备注信息"_s, u"费用备注信息："_s, 0, 0, 0, 0, false, 0});
    boxes.push_back({u"期初结余"_s, u"期初结余"_s, 90, 870, 555, 1050, true, 0});
    boxes.push_back({u"应缴金额"_s, u"应缴金额"_s, 90 + 3 * 1900, 870 + 3 * 1900, 555, 1050, true, 0});
    boxes.push_back({u"联系电话"_s, u"联系电话"_s, 8900, 9680, 75, 1850, true, 0});
    return boxes;
}

// The order matters as in the householder list: 备注信息 is entry 6, the value of remarkBox in the
// building variant.
std::vector<HeaderBox> buildingBoxes()
{
    return {
        {u"楼座号"_s, u"楼座编号(／)"_s, 90, 1185, 75, 1080, false, 16},
        {u"楼座名称"_s, u"名称(＊)"_s, 2505, 3255, 75, 1395, false, 32},
        {u"区域名称"_s, u"所属区域"_s, 4920, 5670, 75, 1170, true, 0},
        {u"层数"_s, u"层数"_s, 7155, 7530, 75, 585, true, 0},
        {u"单元数"_s, u"单元数"_s, 8325, 8925, 75, 450, true, 0},
        {u"本期金额"_s, u"本期金额"_s, 9615, 10365, 75, 1155, true, 0},
        {u"备注信息"_s, u"费用备注信息："_s, 0, 0, 0, 0, false, 0},
    };
}

// For 单价 the result is 单价1 to 单价9; a tenth price column would need a higher bound here to fall
// under the same rule.
QStringList numbered(const QString& name)
{
    QStringList names;
    for (int k = 1; k <= 9; ++k)
        names << name + QString::number(k);
    return names;
}

constexpr int Centre = Qt::AlignCenter;
constexpr int Char = 120; // twips of one character

// Columns named together share one rule, and the two numbered lists join into 18 names. Widths
// given in characters become twips, so 8 * Char is 960. A name stands in one rule only, and a new
// column should keep to that.
std::vector<ColumnRule> householderColumns()
{
    return {
        {{u"缴纳否"_s}, {}, 600, Centre, {}, false},
        {{u"审核"_s}, {}, 450, Centre, {}, true},
        {{u"单据编号"_s}, {}, -1, 0, u"0000000000"_s, true},
        {{u"期间"_s}, {}, 680, Centre, {}, false},
        {{u"缴纳期间"_s}, {}, 8 * Char, Centre, lists::PayingPeriodFormat, false},
        {{u"实收大写"_s, u"备注信息"_s}, {}, -1, 0, {}, true},
        {{u"用户编号"_s}, u"用户编号"_s, 8 * Char, 0, {}, false},
        {{u"用户名称"_s, u"用户类型"_s, u"概况"_s, u"通讯地址"_s}, {}, 12 * Char, 0, {}, false},
        {{u"滞纳金"_s}, u"违约金"_s, 900, 0, u"$"_s, false},
        {{u"期初结余"_s, u"本期金额"_s, u"应缴金额"_s, u"实缴金额"_s, u"期末结余"_s}, {}, 900, 0, u"$"_s, false},
        {numbered(u"原单价"_s) + numbered(u"单价"_s), {}, -1, 0, {}, true},
        {{u"缴费日期"_s, u"缴费期限"_s, u"立户日期"_s, u"注销日期"_s}, {}, -1, 0, u"yyyy-mm-dd"_s, false},
        {{u"建筑面积"_s}, {}, 800, 0, {}, false},
        {{u"年度"_s, u"月份"_s, u"季度"_s}, {}, 0, 0, {}, false},
    };
}

// Area and building numbers get 6 characters (720 twips) and their names 12 (1440). 楼座号 and 区域号
// carry a title equal to their own name, whereas most rules leave it empty.
std::vector<ColumnRule> buildingColumns()
{
    return {
        {{u"FFlag"_s}, {}, 0, Centre, {}, false},
        {{u"审核"_s}, {}, 450, Centre, {}, true},
        {{u"期间"_s}, {}, 680, Centre, {}, false},
        {{u"备注信息"_s}, {}, -1, 0, {}, true},
        {{u"楼座号"_s}, u"楼座号"_s, 6 * Char, 0, {}, false},
        {{u"楼座名称"_s}, {}, 12 * Char, 0, {}, false},
        {{u"区域号"_s}, u"区域号"_s, 6 * Char, 0, {}, false},
        {{u"区域名称"_s, u"单价类型"_s}, {}, 12 * Char, 0, {}, false},
        {{u"本期金额"_s}, {}, 900, 0, u"$"_s, false},
        {numbered(u"原单价"_s) + numbered(u"单价"_s), {}, -1, 0, {}, true},
        {{u"建筑面积"_s}, {}, 800, 0, {}, false},
        {{u"层数"_s}, {}, 4 * Char, 0, {}, false},
        {{u"单元数"_s}, {}, 6 * Char, 0, {}, false},
        {{u"年度"_s, u"月份"_s, u"季度"_s}, {}, 0, 0, {}, false},
    };
}

// Initialised at program start and copied into the help texts when a variant is built, so neither
// variant may be asked for before this file's own start-up initialisation has run.
const QString HelpHead = u"功能快捷键定义如下："_s + QString(32, u' ') + u"\r\n\r\n"_s;

} // namespace

// One column, 用户编号, identifies a householder. A paid row is locked, so editView and valueLockText
// refuse changes to it. The item condition begins with " AND ", so it can only follow a condition
// already in the statement.
const FeeEntryVariant& householderVariant()
{
    // Built once, on the first call, and alive until the program ends, so callers may keep the
    // reference. The default order repeats that of SORT_NO, and the sorts by name and by building
    // add 用户编号 to give equal entries a fixed order.
    static const FeeEntryVariant variant{
        .windowName = u"FrmDataInput"_s,
        .view = u"交费"_s,
        .table = u"IC交费"_s,
        .itemTable = u"MM收费项目"_s,
        .itemCondition = u" AND 分摊项目=0"_s,
        .keyColumns = {u"用户编号"_s},
        .paidColumn = u"缴纳否"_s,
        .paidLocksRow = true,
        .setRight = u"DATA-SET"_s,
        .seeRight = u"DATA-SEE"_s,
        .refusedFunction = u"用户数据查询"_s,
        .updateCaption = u"用户费用数据录入"_s,
        .viewCaption = u"用户费用数据查看"_s,
        .entryCaption = u"费用数据管理"_s,
        .auditCaption = u"费用数据审核"_s,
        .errorTitle = u"费用数据管理"_s,
        .openFailure = u"程序打开交费表失败！"_s,
        .readFailure = u"读取交费表信息失败！"_s,
        .columnsTitle = u"费用数据录入修改"_s,
        .defaultOrder = u"用户编号",
        .sorts = {{u"按用户编号"_s, u"SORT_NO"_s, u"用户编号"},
                  {u"按用户名称"_s, u"SORT_NAME"_s, u"用户名称, 用户编号"},
                  {u"按楼座"_s, u"SORT_LZ"_s, u"区域号+楼座号, 用户编号"}},
        .nameColumn = u"用户名称"_s,
        .nameBoxPrompt = u" 请在下面的输入框中输入用户名称。"_s,
        .nameBoxTitle = u"指定筛选用户名称"_s,
        .numberColumn = u"用户编号"_s,
        .notFound = u"指定的用户不存在。"_s,
        .columnRules = householderColumns(),
        .headerBoxes = householderBoxes(),
        .remarkBox = 7,
        .helpEntry = HelpHead + u"[／] - 用户编号查找　[＊] - 用户名称筛选　[＋] - 更新并向后一记录　　\r\n\r\n"_s,
        .helpAudit = HelpHead + u"[／] - 用户编号查找　　　　　　[＊] - 用户名称筛选　\r\n"_s
            + u"[＋] - 审核[√]并向后一记录　　[－] - 审核[×]并向后一记录\r\n\r\n"_s,
        .itemsLabel = u"指定用户属性："_s,
        .savesRows = true,
        .chargeAddsToItem = true,
        .keepsChargeInBoxes = false,
        .hasSeekPrintRecalc = true,
        .listCaptionColumns = {},
    };
    return variant;
}

// A building is identified by 区域号 and 楼座号 together, so code that looks up a row has to use both.
// Payment does not lock the row here, and the savesRows, chargeAddsToItem and keepsChargeInBoxes
// flags are the reverse of the householder's.
const FeeEntryVariant& buildingVariant()
{
    // With hasSeekPrintRecalc false, editView makes no entries for 查找, 重新计算 and 打印. The item
    // condition is empty, so the item table is read without an extra restriction from here.
    static const FeeEntryVariant variant{
        .windowName = u"FrmDataInputFT"_s,
        .view = u"分摊费用"_s,
        .table = u"IC分摊费用"_s,
        .itemTable = u"MM分摊收费项目"_s,
        .itemCondition = {},
        .keyColumns = {u"区域号"_s, u"楼座号"_s},
        .paidColumn = u"FFlag"_s,
        .paidLocksRow = false,
        .setRight = u"DATAFT-SET"_s,
        .seeRight = u"DATAFT-SEE"_s,
        .refusedFunction = u"分摊数据查询"_s,
        .updateCaption = u"分摊费用数据录入"_s,
        .viewCaption = u"分摊费用数据查看"_s,
        .entryCaption = u"分摊费用数据管理"_s,
        .auditCaption = u"费用数据审核"_s,
        .errorTitle = u"分摊费用数据管理"_s,
        .openFailure = u"程序打开分摊费用表失败！"_s,
        .readFailure = u"读取分摊费用表信息失败！"_s,
        .columnsTitle = u"分摊费用数据录入修改"_s,
        .defaultOrder = u"区域号,楼座号",
        .sorts = {{u"按区域楼座编号"_s, u"SORT_NO"_s, u"区域号,楼座号"},
                  {u"按楼座名称"_s, u"SORT_NAME"_s, u"楼座名称"}},
        .nameColumn = u"楼座名称"_s,
        .nameBoxPrompt = u" 请在下面的输入框中输入楼座名称。"_s,
        .nameBoxTitle = u"指定筛选楼座名称"_s,
        .numberColumn = u"楼座号"_s,
        .notFound = u"指定的楼座不存在。"_s,
        .columnRules = buildingColumns(),
        .headerBoxes = buildingBoxes(),
        .remarkBox = 6,
        .helpEntry = HelpHead + u"[／] - 楼座编号查找　[＊] - 楼座名称筛选　[＋] - 更新并向后一记录　　\r\n\r\n"_s,
        .helpAudit = HelpHead + u"[／] - 楼座编号查找　　　　　　[＊] - 楼座名称筛选　\r\n"_s
            + u"[＋] - 审核[√]并向后一记录　　[－] - 审核[×]并向后一记录\r\n\r\n"_s,
        .itemsLabel = u"指定属性："_s,
        .savesRows = false,
        .chargeAddsToItem = false,
        .keepsChargeInBoxes = true,
        .hasSeekPrintRecalc = false,
        .listCaptionColumns = {u"区域号"_s, u"楼座号"_s},
    };
    return variant;
}

// The text is fixed; no database version is tested here, so the decision to show it lies with the
// caller.
QString unsupportedSaveMessage()
{
    return u"当前数据库版本不支持本项功能！"_s;
}

} // namespace wy::feeentry
