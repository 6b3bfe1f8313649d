// The grid model and the grid texts without a widget.

#include "core/datagridmodel.h"
#include "core/gridtexts.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The column names are upper case while columns() binds its fields in lower case, so the tests
// using both also rely on fields matching whatever their case.
db::ResultSet chambers(std::vector<std::pair<QString, double>> rows) {
    db::ResultSet rs;
    rs.setColumns({{QStringLiteral("CAMARA"), db::Type::Text}, {QStringLiteral("PESO"), db::Type::Float}});
    for (auto& [camara, peso] : rows)
        rs.addRow({camara, peso});
    return rs;
}

// The position in this vector is the column number the tests pass on: 0 is the text column, 1 the
// summed number column.
std::vector<ui::GridColumn> columns() {
    ui::GridColumn camara;
    camara.field = QStringLiteral("camara");
    ui::GridColumn peso;
    peso.field = QStringLiteral("peso");
    peso.kind = ui::DisplayKind::Number;
    peso.format = QStringLiteral("#,##0.000");
    peso.summed = true;
    return {camara, peso};
}

TEST(DataGridModel, ShowsTheLibraryFormatsAndSums) {
    ui::DataGridModel model;
    model.setColumns(columns());
    // The result is a temporary that ends with this statement, so the checks below can only pass
    // on data the model keeps for itself.
    model.setResultCopy(chambers({{QStringLiteral("C01"), 1234.5}, {QStringLiteral("C02"), 0.25}}));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("1,234.500"));
    // 1234.5 + 0.25 = 1234.75; the sum goes through the column's own format, hence three decimals
    // and the comma.
    EXPECT_EQ(model.sumText(1), QStringLiteral("1,234.750"));
}

TEST(DataGridModel, ACountedColumnShowsTheNumberOfRowsInItsPicture) {
    ui::DataGridModel model;
    std::vector<ui::GridColumn> cols = columns();
    cols[0].counted = true;
    // Literal text stands in front of the digits, and the comma asks for grouping: 1234 rows give
    // "Total:1,234".
    cols[0].summaryFormat = QStringLiteral("Total:,0");
    model.setColumns(cols);
    std::vector<std::pair<QString, double>> rows;
    for (int i = 0; i < 1234; ++i)
        rows.emplace_back(QStringLiteral("C%1").arg(i), 1.0);
    model.setResultCopy(chambers(rows));
    EXPECT_EQ(model.sumText(0), QStringLiteral("Total:1,234"));
    EXPECT_EQ(model.sumText(1), QStringLiteral("1,234.000"));
    model.clear();
    // An empty model still formats its count, so the summary reads as zero and not as an empty
    // text.
    EXPECT_EQ(model.sumText(0), QStringLiteral("Total:0"));
}

TEST(DataGridModel, ClearDropsTheRowsAndTheSums) {
    ui::DataGridModel model;
    model.setColumns(columns());
    model.setResultCopy(chambers({{QStringLiteral("C01"), 10.0}}));
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.sumText(1), QStringLiteral("0.000"));
    // Row 0 no longer exists here; asking for its text must give an empty string and not fail.
    EXPECT_EQ(model.displayText(0, 0), QString());
}

TEST(DataGridModel, SortByRunsTheSorterAndShowsTheNewRows) {
    ui::DataGridModel model;
    model.setColumns(columns());
    db::ResultSet source = chambers({{QStringLiteral("C02"), 2.0}, {QStringLiteral("C01"), 1.0}});
    // The model is given a pointer to the test's own result, so the sorter below can change what
    // is shown by assigning to the same object.
    model.setResult(&source);
    EXPECT_FALSE(model.sortBy(QStringLiteral("CAMARA"))) << "no sorter: nothing to do";

    QStringList asked;
    model.setSorter([&](const QString& field) {
        asked << field;
        // Only the contents behind the pointer change. The model has to read its rows again once
        // the sorter returns, or row 0 would still show C02.
        source = chambers({{QStringLiteral("C01"), 1.0}, {QStringLiteral("C02"), 2.0}});
    });
    EXPECT_TRUE(model.sortBy(QStringLiteral("CAMARA")));
    EXPECT_EQ(asked, QStringList{QStringLiteral("CAMARA")});
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("C01"));
}

TEST(GridTexts, TheInstalledTranslatorGivesGridTextsOnly) {
    const QString fallback = QStringLiteral("<own text>");
    EXPECT_EQ(ui::gridText(ui::kGridTextNoData, fallback), fallback);
    {
        // An empty string from the lookup means "no text for this id", which sends gridText back
        // to the caller's fallback.
        ui::GridTextTranslator translator([](const QString& id) {
            return id == QLatin1String(ui::kGridTextNoData) ? QStringLiteral("Sin datos") : QString();
        });
        // The application holds only a pointer to the translator. Leaving the block destroys it,
        // and Qt's translator destructor uninstalls it, which the last check depends on.
        QCoreApplication::installTranslator(&translator);
        EXPECT_EQ(ui::gridText(ui::kGridTextNoData, fallback), QStringLiteral("Sin datos"));
        EXPECT_EQ(ui::gridText("OtherText", fallback), fallback)
            << "an id without a text keeps the grid's own";
        EXPECT_EQ(QCoreApplication::translate("ui::DataGrid", ui::kGridTextNoData),
                  QLatin1String(ui::kGridTextNoData))
            << "other contexts are left alone";
    }
    EXPECT_EQ(ui::gridText(ui::kGridTextNoData, fallback), fallback) << "gone with the translator";
}

} // namespace
