// The grid's grouping and sums over any flat source: a plain QStandardItemModel and the result-set
// model show the same rows alike.

#include "core/cellstyler.h"
#include "core/datagridmodel.h"
#include "core/groupingproxymodel.h"

#include "db/error.h"

#include <QSignalSpy>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Rows of a chamber summary: slaughter date, chamber, heads, weight (null in one row).
struct Row {
    QDateTime date;
    const char* chamber;
    qint64 heads;
    QVariant weight;
};

// The two days alternate, so grouping by date has to gather rows that are not neighbours: day 1
// holds C1 and C4, day 2 holds C2 and C3. Many expected sums below are worked out from these
// numbers, so a change here changes them too.
std::vector<Row> rows() {
    const auto day = [](int d) { return db::wallClock(QDate(2024, 3, d)); };
    return {{day(2), "C2", 3, 1234.25},
            {day(1), "C1", 2, 100.0},
            {day(2), "C3", 1, 10.05},
            {day(1), "C4", 4, QVariant()}};
}

db::ResultSet resultOf(const std::vector<Row>& rows) {
    db::ResultSet rs;
    rs.setColumns({{"DATA_ABATE", db::Type::DateTime},
                   {"CODIGO_CAMARA", db::Type::Text},
                   {"CABECAS", db::Type::Integer},
                   {"PESO", db::Type::Float}});
    // The weight goes through fromVariant because one row holds an empty QVariant, which has to
    // arrive as a null and not as a zero.
    for (const Row& r : rows)
        rs.addRow(
            {db::Value(r.date), db::Value(r.chamber), db::Value(r.heads), db::Value::fromVariant(r.weight)});
    return rs;
}

// The same rows as a plain item model, fields in another order and spelt in another case.
std::unique_ptr<QStandardItemModel> itemsOf(const std::vector<Row>& rows) {
    // The source columns are 0 weight, 1 chamber, 2 date and 3 heads, while the grid's are date,
    // chamber, heads and weight. Only matching by field name can bring them together.
    auto m = std::make_unique<QStandardItemModel>(static_cast<int>(rows.size()), 4);
    m->setHorizontalHeaderLabels({"peso", "Codigo_Camara", "data_abate", "cabecas"});
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const Row& row = rows[static_cast<size_t>(r)];
        auto* weight = new QStandardItem;
        // Setting the edit role stores the typed value, so the proxy can add it up and format it;
        // a text item would hold only a string.
        weight->setData(row.weight, Qt::EditRole);
        // setItem hands the item over to the model, which deletes it; that is why the plain new
        // needs no matching delete.
        m->setItem(r, 0, weight);
        m->setItem(r, 1, new QStandardItem(QString::fromLatin1(row.chamber)));
        auto* date = new QStandardItem;
        date->setData(row.date, Qt::EditRole);
        m->setItem(r, 2, date);
        auto* heads = new QStandardItem;
        heads->setData(row.heads, Qt::EditRole);
        m->setItem(r, 3, heads);
    }
    return m;
}

// Grid columns 0 to 4, in the order the tests address them. The last one names a field that
// neither source has, to show that such a column stays blank.
std::vector<ui::GridColumn> gridColumns() {
    std::vector<ui::GridColumn> c(5);
    c[0] = {.caption = "Data Abate", .field = "DATA_ABATE", .kind = ui::DisplayKind::Date};
    c[1] = {.caption = "Câmara", .field = "CODIGO_CAMARA", .counted = true, .summaryFormat = "Total:0"};
    c[2] = {.caption = "Cabeças",
            .field = "CABECAS",
            .kind = ui::DisplayKind::Number,
            .format = "#,#0.0",
            .alignment = Qt::AlignRight | Qt::AlignVCenter,
            .summed = true};
    // This picture has no comma, so weight sums appear without grouping, as in "1344.300".
    c[3] = {.caption = "Peso",
            .field = "PESO",
            .kind = ui::DisplayKind::Number,
            .format = "###0.000",
            .summed = true};
    c[4] = {.caption = "Sem campo", .field = "NAO_EXISTE"};
    return c;
}

// Everything the grid reads of a model, row by row: kinds, texts, alignment, data rows, groups.
QStringList shown(const ui::GroupingProxyModel& m) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList cells{QString::number(static_cast<int>(m.rowKind(r))), QString::number(m.dataRow(r)),
                          QString::number(m.groupOfRow(r))};
        for (int c = 0; c < m.columnCount(); ++c)
            cells << m.index(r, c).data().toString() << m.index(r, c).data(Qt::TextAlignmentRole).toString();
        out << cells.join(QLatin1Char('|'));
    }
    // The column sums and captions follow the rows in the same list, so one comparison covers
    // cells, totals and header.
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.sumText(c) << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

TEST(GroupingProxyModel, AnItemModelAndTheResultSetModelShowTheSameRowsGroupsAndSums) {
    // -1 leaves the rows ungrouped, 0 groups by date into two groups of two, and 1 groups by
    // chamber, where each of the four rows forms its own group.
    for (const int groupColumn : {-1, 0, 1}) {
        SCOPED_TRACE(groupColumn);
        ui::DataGridModel fromResult;
        fromResult.setColumns(gridColumns());
        fromResult.setResultCopy(resultOf(rows()));
        fromResult.setGroupColumn(groupColumn);

        const auto items = itemsOf(rows());
        ui::GroupingProxyModel fromItems;
        fromItems.setColumns(gridColumns());
        fromItems.setSourceModel(items.get());
        fromItems.setGroupColumn(groupColumn);

        EXPECT_EQ(shown(fromItems), shown(fromResult));
        // shown() sees group sums only as footer cells, so groupSumText is also compared directly,
        // for each group and column.
        for (int g = 0; g < fromResult.groupCount(); ++g)
            for (int c = 0; c < 5; ++c)
                EXPECT_EQ(fromItems.groupSumText(g, c), fromResult.groupSumText(g, c)) << g << "/" << c;
    }
}

TEST(GroupingProxyModel, GroupsSumsAndTextsOverAPlainItemModel) {
    const auto items = itemsOf(rows());
    ui::GroupingProxyModel m;
    m.setColumns(gridColumns());
    m.setSourceModel(items.get());
    m.setGroupColumn(0);

    using Kind = ui::GroupingProxyModel::RowKind;
    // Each group takes a heading, its rows and a footer: 2 groups x (1 + 2 + 1) = 8 rows.
    const std::vector<Kind> kinds{Kind::GroupHeading, Kind::Data, Kind::Data, Kind::GroupFooter,
                                  Kind::GroupHeading, Kind::Data, Kind::Data, Kind::GroupFooter};
    ASSERT_EQ(m.rowCount(), static_cast<int>(kinds.size()));
    for (int r = 0; r < m.rowCount(); ++r)
        EXPECT_EQ(m.rowKind(r), kinds[static_cast<size_t>(r)]) << r;
    // Day 1 comes first although the source starts with day 2, so groups are ordered by value and
    // not by first appearance. The heading is read from column 1 here and from column 4 further
    // down, not just from the grouped column.
    EXPECT_EQ(m.index(0, 1).data().toString(), QStringLiteral("Data Abate: 01/03/2024"));
    EXPECT_EQ(m.index(1, 1).data().toString(), QStringLiteral("C1"));
    EXPECT_EQ(m.index(2, 3).data().toString(), QString()) << "a null weight stays empty";
    // C1 and C4 on day 1: 2 + 4 = 6 heads.
    EXPECT_EQ(m.index(3, 2).data().toString(), QStringLiteral("6.0"));
    EXPECT_EQ(m.index(3, 1).data().toString(), QStringLiteral("Total:2"));
    // C2 and C3 on day 2: 1234.25 + 10.05 = 1244.30.
    EXPECT_EQ(m.index(7, 3).data().toString(), QStringLiteral("1244.300"));
    EXPECT_EQ(m.sumText(2), QStringLiteral("10.0"));
    // 1234.25 + 100 + 10.05 = 1344.30; the null weight adds nothing.
    EXPECT_EQ(m.sumText(3), QStringLiteral("1344.300"));
    EXPECT_EQ(m.index(4, 4).data().toString(), QStringLiteral("Data Abate: 02/03/2024"));
    EXPECT_EQ(m.index(5, 4).data().toString(), QString()) << "a field the source lacks shows nothing";

    // The proxy maps its data cells to the source's, by field.
    const QModelIndex weight = m.mapToSource(m.index(5, 3));
    EXPECT_EQ(weight.row(), 0);
    EXPECT_EQ(weight.column(), 0);
    EXPECT_EQ(m.mapFromSource(items->index(0, 2)), m.index(5, 0));
    EXPECT_FALSE(m.mapToSource(m.index(0, 1)).isValid()) << "a heading has no source cell";
    // The name comes back as the source spells it, not as the grid column does.
    EXPECT_EQ(m.sourceFieldName(1), QStringLiteral("Codigo_Camara"));

    // A cell styler reads any field of the row through the model; an unknown field is an error.
    const db::ResultSet none;
    // The result passed in is empty, so the value can only come from the model. Row 1 counts in
    // proxy rows: it is the first row below the heading, C1.
    const ui::CellContext cell{none, 1, 1, false, &m};
    EXPECT_EQ(cell.value(u"codigo_camara").toString(), QStringLiteral("C1"));
    EXPECT_THROW(cell.value(u"PESO_FRIO_MAIOR"), db::Error);
}

TEST(GroupingProxyModel, FollowsTheSourcesChanges) {
    const auto items = itemsOf(rows());
    ui::GroupingProxyModel m;
    m.setColumns(gridColumns());
    m.setSourceModel(items.get());
    m.setGroupColumn(0);
    // The spies are attached after the setup, so they count only what the edits below cause.
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&m, &QAbstractItemModel::dataChanged);

    // A value changes in place: the sums follow, the rows stay (no reset).
    items->item(1, 0)->setData(200.0, Qt::EditRole); // C1's weight, 100 before
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GE(changes.count(), 1);
    // The weight rises by 100, from 1344.30 to 1444.30.
    EXPECT_EQ(m.sumText(3), QStringLiteral("1444.300"));
    EXPECT_EQ(m.groupSumText(0, 3), QStringLiteral("200.000"));
    EXPECT_EQ(m.index(1, 3).data().toString(), QStringLiteral("200.000"));

    // The grouping value changes: C1 moves to the other day's group.
    items->item(1, 2)->setData(db::wallClock(QDate(2024, 3, 2)), Qt::EditRole);
    // Moving a row between groups changes the row layout, so here one reset is expected, unlike
    // the change in place above.
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(m.groupCount(), 2);
    // Day 1 keeps only C4 with 4 heads; day 2 now has 3 + 1 + 2 = 6.
    EXPECT_EQ(m.groupSumText(0, 2), QStringLiteral("4.0"));
    EXPECT_EQ(m.groupSumText(1, 2), QStringLiteral("6.0"));

    // A row is inserted and one removed: the rows are rebuilt.
    items->insertRow(0, {new QStandardItem, new QStandardItem(QStringLiteral("C5"))});
    EXPECT_EQ(m.groupCount(), 3) << "a row without a date is a group of its own, first";
    EXPECT_EQ(m.index(1, 1).data().toString(), QStringLiteral("C5"));
    EXPECT_EQ(m.sumText(1), QStringLiteral("Total:5"));
    items->removeRow(0);
    EXPECT_EQ(m.groupCount(), 2);
    EXPECT_EQ(m.sumText(1), QStringLiteral("Total:4"));
    // Back to two groups: 4 data rows plus 2 headings and 2 footers.
    EXPECT_EQ(m.rowCount(), 8);
}

TEST(GroupingProxyModel, ASourceThatGoesAwayLeavesAnEmptyModel) {
    auto items = itemsOf(rows());
    ui::GroupingProxyModel m;
    m.setColumns(gridColumns());
    m.setSourceModel(items.get());
    // No group column is set, so the rows are the four source rows without headings or footers.
    ASSERT_EQ(m.rowCount(), 4);
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    // Destroys the source while the proxy still shows it. The proxy has to drop its rows and its
    // pointer in one reset, or the calls below would reach a dead model.
    items.reset();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.sumText(2), QStringLiteral("0.0"));
    EXPECT_EQ(m.displayText(0, 1), QString());
    EXPECT_EQ(m.sourceModel(), nullptr);
}

TEST(DataGridModel, ShowsAnotherSourceAndGoesBackToItsResult) {
    ui::DataGridModel model;
    model.setColumns(gridColumns());
    db::ResultSet result = resultOf(rows());
    model.setResult(&result);
    // Compares addresses: the model hands back the caller's own object, not a copy.
    ASSERT_EQ(model.result(), &result);

    // A single row, C2 with 1234.25, so the row count and the sum show which source is in use.
    const auto items = itemsOf({rows()[0]});
    model.setSourceModel(items.get());
    EXPECT_EQ(model.result(), nullptr) << "no result while another source is shown";
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.sumText(3), QStringLiteral("1234.250"));

    model.setResult(&result);
    // Setting a result must also detach the item model, which is still alive here and could
    // otherwise go on being shown.
    EXPECT_NE(model.sourceModel(), items.get());
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.sumText(3), QStringLiteral("1344.300"));
}

} // namespace
