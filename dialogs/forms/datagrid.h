#pragma once

#include "core/cellstyler.h"
#include "core/displayformat.h"
#include "core/gridcolumn.h"
#include "core/gridstyle.h"

#include <QWidget>

#include <vector>

class QAbstractItemModel;
class QLabel;
class QTableView;

namespace db {
class Query;
class ResultSet;
} // namespace db

namespace ui {

class DataGridModel;
class DataGridStrip;

// Read-only grid over the rows of a query or of any flat model: captioned columns with display
// formats, widths and alignment, a footer with column sums, bands (grouped column titles), grouping
// by one column with a footer of sums per group, per-cell colours from a styler, a current row, and
// a signal when a column title is clicked.
class DataGrid : public QWidget {
    Q_OBJECT
    Q_PROPERTY(EnterKey enterKey READ enterKey WRITE setEnterKey)
    Q_PROPERTY(bool footerVisible READ isFooterVisible WRITE setFooterVisible)
    Q_PROPERTY(QString emptyText READ emptyText)
  public:
    // What Enter does while the grid has the focus under the forms' Enter-as-Tab rule:
    // PlainGrid  - a plain data grid: the selected column moves one to the right, wrapping;
    // OwnHandling - the grid keeps Enter for itself (the forms leave it alone).
    enum class EnterKey { PlainGrid, OwnHandling };
    Q_ENUM(EnterKey)

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const;
    int columnCount() const;
    // Changes the column titles in order (a language change): only the headers and the group
    // headings change; rows, current row and sums stay.
    void setCaptions(const QStringList& captions);

    // Shows the result of `query` (which must outlive the grid or be replaced); reload() after
    // every opening of the query.
    void setQuery(db::Query* query);
    db::Query* query() const { return query_; }
    void setResult(const db::ResultSet* result);
    void setResultCopy(db::ResultSet result);
    void reload();
    // Shows `model` (a presenter's, which must outlive the grid or be replaced) instead of the
    // grid's own; the grid's column settings apply to it. nullptr: back to the grid's own model.
    void setModel(DataGridModel* model);
    // Shows the rows of `rows` (a flat model whose horizontal header names its fields and whose
    // cells give their values in Qt::EditRole, such as a presenter's typed rows; it must outlive the
    // grid or be replaced) through the grid's own model: the grid's columns, groups and sums apply
    // to them. Back to the grid's own model first.
    void setSource(QAbstractItemModel* rows);
    // The text shown over the grid while it has no rows (a grid text, see gridtexts.h).
    QString emptyText() const;

    // How columns that fill the grid's width share it:
    // EvenShares   - the visible columns share the width evenly;
    // ContentFirst - each column is at least as wide as its caption and every text it shows (cells,
    //                group footers, footer), and the width left over goes to the columns in proportion
    //                to their widths; where the grid is too narrow for that, the columns that give
    //                way (GridColumn::givesWay) are narrowed first, down to their caption, and what
    //                still does not fit scrolls.
    enum class FillRule { EvenShares, ContentFirst };
    Q_ENUM(FillRule)

    // Columns share the grid's width by `rule` instead of keeping their widths.
    void setFillWidth(bool fill, FillRule rule = FillRule::EvenShares);
    bool fillsWidth() const { return fillWidth_; }
    FillRule fillRule() const { return fillRule_; }
    // Under ContentFirst: the width the grid needs to show every column whole (the columns' captions
    // and texts, and the view's frame), and with the columns that give way at their captions; 0
    // before the first fit.
    int contentWidth() const { return contentWidth_; }
    int minimumContentWidth() const { return minimumContentWidth_; }

    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    QString footerText(int column) const;

    void setBands(std::vector<GridBand> bands);
    const std::vector<GridBand>& bands() const { return bands_; }

    // Groups the rows by grid column `column` (-1: no grouping); the grouping column is hidden.
    void setGroupColumn(int column);
    int groupCount() const;
    QString groupFooterText(int group, int column) const;
    void setGroupExpanded(int group, bool expanded);
    void expandAllGroups();

    void setCellStyler(CellStyler styler);
    const CellStyler& cellStyler() const { return styler_; }
    void setGridStyle(const GridStyle& style);
    const GridStyle& gridStyle() const { return style_; }
    void setSeparators(NumberSeparators separators);

    void setEnterKey(EnterKey behaviour) { enterKey_ = behaviour; }
    EnterKey enterKey() const { return enterKey_; }

    // Row of the result under the cursor; -1 when there is none (or it stands on a group row).
    int currentRow() const;
    void setCurrentRow(int row);
    int selectedColumn() const;
    void setSelectedColumn(int column);
    // Moves the selected column one to the right among the visible columns, from the last back to
    // the first; the row does not change.
    void selectNextColumn();

    // Field name to sort by for a column: the result's own spelling of the field when it has it.
    QString sortFieldName(int column) const;

    QTableView* view() const { return view_; }
    DataGridModel* model() const { return model_; }

    // The grid whose rows `widget` (a focus widget) shows; nullptr when it belongs to no grid.
    static DataGrid* ofWidget(QWidget* widget);

  signals:
    void titleClicked(int column);
    void currentRowChanged(int row);
    // Under ContentFirst, after the rows, captions or fonts changed the width the grid needs.
    void contentWidthChanged();

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void connectModel();
    void applyColumns();
    void afterReset();
    void placeEmptyText();
    void fitColumns();

    DataGridModel* ownModel_;
    DataGridModel* model_;
    QTableView* view_;
    DataGridStrip* bandStrip_;
    DataGridStrip* footer_;
    QLabel* emptyText_;
    db::Query* query_ = nullptr;
    QList<QMetaObject::Connection> modelConnections_;
    std::vector<GridBand> bands_;
    CellStyler styler_;
    GridStyle style_;
    EnterKey enterKey_ = EnterKey::OwnHandling;
    bool footerVisible_ = false;
    bool fillWidth_ = false;
    FillRule fillRule_ = FillRule::EvenShares;
    bool fitting_ = false;
    int contentWidth_ = 0;
    int minimumContentWidth_ = 0;
};

} // namespace ui
