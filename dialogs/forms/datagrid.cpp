/*
 * Puts a table view between two painted strips, one for bands above and one for sums below, and
 * keeps both in step with the view's header. Rows, groups, sums and column settings live in the
 * model; the grid forwards calls to it and mirrors the outcome in the view as hidden sections,
 * widths and heading spans. Column changes go through applyColumns(), model resets through
 * afterReset(), and both end in fitColumns(), which sets widths only under FillRule::ContentFirst.
 * The model can be swapped at run time, so its connections are kept in a list and made anew by
 * connectModel().
 */
#include "forms/datagrid.h"

#include "core/datagridmodel.h"
#include "core/gridtexts.h"
#include "core/guard.h"
#include "forms/datagriddelegate.h"
#include "forms/datagridstrip.h"

#include "db/query.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent), ownModel_(new DataGridModel(this)), model_(ownModel_), view_(new QTableView(this)),
      bandStrip_(new DataGridStrip(*this, DataGridStrip::Kind::Bands)),
      footer_(new DataGridStrip(*this, DataGridStrip::Kind::Footer)),
      emptyText_(new QLabel(view_->viewport())) {
    view_->setObjectName(QStringLiteral("view"));
    view_->setModel(model_);
    view_->setItemDelegate(new DataGridDelegate(*this));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    view_->horizontalHeader()->setSectionsClickable(true);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->setWordWrap(false);
    // Focus given to the grid goes to the view, which handles the cursor keys.
    setFocusProxy(view_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bandStrip_);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);
    bandStrip_->hide();
    footer_->hide();

    // The strips are widgets of their own, so a resized, moved or scrolled header section does not
    // repaint them by itself.
    const auto repaintStrips = guarded([this] {
        bandStrip_->update();
        footer_->update();
    });
    QHeaderView* header = view_->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, repaintStrips);
    connect(header, &QHeaderView::sectionMoved, this, repaintStrips);
    connect(header, &QHeaderView::geometriesChanged, this, repaintStrips);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintStrips);
    connect(header, &QHeaderView::sectionClicked, this,
            guarded([this](int column) { emit titleClicked(column); }));
    // Needs the view to have its model already: the selection model connected there is created by
    // the view's setModel().
    connectModel();
    emptyText_->setObjectName(QStringLiteral("emptyText"));
    emptyText_->setAlignment(Qt::AlignCenter);
    // The label covers the whole viewport while it shows and would otherwise catch the clicks
    // meant for the view.
    emptyText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    emptyText_->setText(emptyText());
    // The viewport can change size while the grid does not, for instance when a scroll bar
    // appears, so the grid's own resize event would not be enough.
    view_->viewport()->installEventFilter(this);
    connect(view_, &QAbstractItemView::doubleClicked, this, guarded([this](const QModelIndex& index) {
                if (model_->rowKind(index.row()) == DataGridModel::RowKind::GroupHeading) {
                    const int group = model_->groupOfRow(index.row());
                    model_->setGroupExpanded(group, !model_->isGroupExpanded(group));
                }
            }));
}

DataGrid::~DataGrid() {
    // The view's header and scroll bar signal while QWidget's destructor deletes them, after this
    // object's own members are gone: cut those connections first.
    for (const QObject* sender :
         {static_cast<const QObject*>(view_->horizontalHeader()),
          static_cast<const QObject*>(view_->horizontalScrollBar()), static_cast<const QObject*>(view_)})
        disconnect(sender, nullptr, this, nullptr);
    for (const QMetaObject::Connection& c : modelConnections_)
        disconnect(c);
}

// Drops the connections to the previous model and selection model and makes those to the current
// ones. The handles are stored because model_ already points to the new model when setModel()
// calls this. Call it after the view has taken the model, or the selection connection goes to the
// old selection model.
void DataGrid::connectModel() {
    for (const QMetaObject::Connection& c : modelConnections_)
        disconnect(c);
    modelConnections_.clear();
    modelConnections_ << connect(model_, &QAbstractItemModel::modelReset, this,
                                 guarded([this] { afterReset(); }));
    // Values changed in place (the rows stay): the sums, and the widths the texts need, may have
    // changed.
    modelConnections_ << connect(model_, &QAbstractItemModel::dataChanged, this, guarded([this] {
                                     footer_->update();
                                     fitColumns();
                                 }));
    const auto refit = guarded([this] { fitColumns(); });
    modelConnections_ << connect(model_, &QAbstractItemModel::headerDataChanged, this, refit);
    modelConnections_ << connect(model_, &QAbstractItemModel::rowsInserted, this, refit);
    modelConnections_ << connect(model_, &QAbstractItemModel::rowsRemoved, this, refit);
    modelConnections_ << connect(model_, &QAbstractItemModel::layoutChanged, this, refit);
    modelConnections_ << connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                                 guarded([this](const QModelIndex& current) {
                                     // Group rows take up view rows as well, so receivers get the
                                     // row of the data, the same number currentRow() gives.
                                     emit currentRowChanged(model_->dataRow(current.row()));
                                 }));
}

// Shows another model, or the grid's own for nullptr. When that model is already shown nothing
// happens, not even to query_; setResult(), setResultCopy() and setSource() therefore clear query_
// themselves after calling this.
void DataGrid::setModel(DataGridModel* model) {
    DataGridModel* next = model ? model : ownModel_;
    if (next == model_)
        return;
    // The grid's column settings go with it to the model it shows.
    if (next->columns().empty() && !model_->columns().empty())
        next->setColumns(model_->columns());
    query_ = nullptr;
    model_ = next;
    // The view makes a new selection model in setModel() and leaves the old one to its caller. It
    // has to be fetched before the switch and may be deleted only after it.
    QItemSelectionModel* previousSelection = view_->selectionModel();
    view_->setModel(model_);
    delete previousSelection;
    connectModel();
    // Hidden sections, widths and spans belong to the view, so they are set again from the new
    // model's columns.
    applyColumns();
}

QString DataGrid::emptyText() const {
    return gridText(kGridTextNoData, tr("<Sem dados>"));
}

void DataGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        emptyText_->setText(emptyText());
        // Cells that show a column's display mapping follow the language too.
        view_->viewport()->update();
        fitColumns();
    } else if (event->type() == QEvent::FontChange)
        fitColumns();
    QWidget::changeEvent(event);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::Resize) {
        placeEmptyText();
        // Resizing sections can show or hide a scroll bar and so resize the viewport again;
        // fitting_ stops that nested call.
        fitColumns();
    }
    return QWidget::eventFilter(watched, event);
}

void DataGrid::placeEmptyText() {
    emptyText_->setGeometry(view_->viewport()->rect());
    emptyText_->setVisible(model_->rowCount() == 0);
}

void DataGrid::setColumns(std::vector<GridColumn> columns) {
    // The model takes the columns first, because applyColumns() reads them back from it.
    model_->setColumns(std::move(columns));
    applyColumns();
}

const std::vector<GridColumn>& DataGrid::columns() const {
    return model_->columns();
}

int DataGrid::columnCount() const {
    return model_->columnCount();
}

void DataGrid::setCaptions(const QStringList& captions) {
    model_->setCaptions(captions);
}

void DataGrid::setQuery(db::Query* query) {
    // Comes before query_ is set, since a switch back to the own model clears query_.
    setModel(nullptr);
    query_ = query;
    model_->setResult(query ? &query->result() : nullptr);
}

void DataGrid::setResult(const db::ResultSet* result) {
    setModel(nullptr);
    query_ = nullptr;
    model_->setResult(result);
}

void DataGrid::setResultCopy(db::ResultSet result) {
    setModel(nullptr);
    query_ = nullptr;
    model_->setResultCopy(std::move(result));
}

void DataGrid::setSource(QAbstractItemModel* rows) {
    setModel(nullptr);
    query_ = nullptr;
    model_->setSourceModel(rows);
}

void DataGrid::reload() {
    // A model reset clears the view's current index, so the selected column is remembered across
    // it. setSelectedColumn() then uses row 0 if no row is current; with no column selected
    // before, none is selected after.
    const int column = selectedColumn();
    model_->reload();
    if (column >= 0)
        setSelectedColumn(column);
}

// Without filling the user can drag the sections. EvenShares leaves the widths to the header's
// Stretch mode. ContentFirst uses Fixed, which bars dragging but still lets fitColumns() resize
// sections from code.
void DataGrid::setFillWidth(bool fill, FillRule rule) {
    fillWidth_ = fill;
    fillRule_ = rule;
    const bool fits = fill && rule == FillRule::ContentFirst;
    view_->horizontalHeader()->setSectionResizeMode(!fill  ? QHeaderView::Interactive
                                                    : fits ? QHeaderView::Fixed
                                                           : QHeaderView::Stretch);
    // The header still has the widths that filling gave it; this puts back each column's own
    // width.
    if (!fill)
        applyColumns();
    fitColumns();
}

// Works in three passes: measures what each visible column needs, spreads spare width or takes
// away missing width, then resizes the sections that differ. Does nothing outside ContentFirst or
// while a fit is already running.
void DataGrid::fitColumns() {
    if (!fillWidth_ || fillRule_ != FillRule::ContentFirst || fitting_)
        return;
    fitting_ = true;
    const auto done = qScopeGuard([this] { fitting_ = false; });
    // Text a cell draws stands 3 pixels in from each side of its rectangle, which is one grid line
    // narrower than its section; a title stands the style's header margin in from each side.
    constexpr int kCellMargins = 3 + 3 + 1 + 1;
    QHeaderView* header = view_->horizontalHeader();
    const int titleMargins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    const QFontMetrics titleMetrics(header->font());
    const QFontMetrics cellMetrics(view_->font());
    const int count = model_->columnCount();
    const auto& all = columns();
    std::vector<int> visible;
    // Both are indexed by model column. `floor` is the width of the caption and `need` that of the
    // widest text; hidden columns stay at 0.
    std::vector<int> need(static_cast<size_t>(count), 0);
    std::vector<int> floor(static_cast<size_t>(count), 0);
    for (int c = 0; c < count; ++c) {
        if (view_->isColumnHidden(c))
            continue;
        visible.push_back(c);
        const QString title = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The header keeps no section narrower than its minimum.
        floor[static_cast<size_t>(c)] =
            std::max(titleMetrics.horizontalAdvance(title) + titleMargins, header->minimumSectionSize());
        int& n = need[static_cast<size_t>(c)];
        // Starting at the floor keeps need - floor from going negative, which the sharing below
        // relies on.
        n = floor[static_cast<size_t>(c)];
        if (footerVisible_)
            n = std::max(n, cellMetrics.horizontalAdvance(footerText(c)) + kCellMargins);
    }
    if (visible.empty())
        return;
    // Measures every row of the model, not just those on screen, so the cost grows with rows times
    // visible columns.
    for (int r = 0; r < model_->rowCount(); ++r) {
        // A group heading spans the row; its text is not one column's.
        if (model_->rowKind(r) == DataGridModel::RowKind::GroupHeading)
            continue;
        for (int c : visible) {
            const QModelIndex index = model_->index(r, c);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            // A cell with a font of its own, such as a bold one, is measured in that font, as the
            // view's font could give too small a width.
            const QVariant font = index.data(Qt::FontRole);
            const int advance = font.isValid() ? QFontMetrics(font.value<QFont>()).horizontalAdvance(text)
                                               : cellMetrics.horizontalAdvance(text);
            int& n = need[static_cast<size_t>(c)];
            n = std::max(n, advance + kCellMargins);
        }
    }

    std::vector<int> width = need;
    const int available = view_->viewport()->width();
    int total = 0;
    for (int c : visible)
        total += need[static_cast<size_t>(c)];
    // The most that narrowing can take away. With needs adding up to 300, a frame of 1 and 80 to
    // give, contentWidth_ becomes 302 and minimumContentWidth_ 222.
    int giving = 0;
    for (int c : visible)
        if (all[static_cast<size_t>(c)].givesWay)
            giving += need[static_cast<size_t>(c)] - floor[static_cast<size_t>(c)];
    const int content = total + 2 * view_->frameWidth();
    const bool contentChanged = content != contentWidth_ || content - giving != minimumContentWidth_;
    contentWidth_ = content;
    minimumContentWidth_ = content - giving;
    if (total < available) {
        // The width left over, in proportion to the columns' own widths.
        int weights = 0;
        // A width of 0 counts as 1, so the sum is above zero and can be divided by.
        for (int c : visible)
            weights += std::max(all[static_cast<size_t>(c)].width, 1);
        const int extra = available - total;
        int given = 0;
        for (int c : visible) {
            // Shares round down: 100 spare pixels over three columns of equal width give 33 each,
            // and the last visible column gets the remaining 1. The product is 64-bit so that it
            // cannot overflow int.
            const int share = static_cast<int>(static_cast<qint64>(extra) *
                                               std::max(all[static_cast<size_t>(c)].width, 1) / weights);
            width[static_cast<size_t>(c)] += share;
            given += share;
        }
        width[static_cast<size_t>(visible.back())] += extra - given;
    } else if (total > available) {
        // Too narrow: the columns that give way are narrowed first, each by its share of the room
        // they have above their captions.
        int room = 0;
        for (int c : visible)
            if (all[static_cast<size_t>(c)].givesWay)
                room += need[static_cast<size_t>(c)] - floor[static_cast<size_t>(c)];
        // Example: needs 200 and 120, floors 80 and 90, 250 available. 70 must go and the room is
        // 120 + 30 = 150, so the cuts are 70 * 120 / 150 = 56 and 14, leaving 144 and 106. With
        // 150 available, take stops at 150, both columns stand at their floors, and 20 pixels
        // scroll.
        const int take = std::min(total - available, room);
        int taken = 0;
        int last = -1;
        for (int c : visible) {
            if (!all[static_cast<size_t>(c)].givesWay || room == 0)
                continue;
            const int own = need[static_cast<size_t>(c)] - floor[static_cast<size_t>(c)];
            const int cut = static_cast<int>(static_cast<qint64>(take) * own / room);
            width[static_cast<size_t>(c)] -= cut;
            taken += cut;
            if (own > 0)
                last = c;
        }
        // The cuts round down too; the last column that had room gives the pixels still missing,
        // though not below its caption.
        if (last >= 0)
            width[static_cast<size_t>(last)] =
                std::max(floor[static_cast<size_t>(last)], width[static_cast<size_t>(last)] - (take - taken));
    }
    for (int c : visible)
        if (header->sectionSize(c) != width[static_cast<size_t>(c)])
            header->resizeSection(c, width[static_cast<size_t>(c)]);
    // Told once the fit is done: a receiver that resizes the grid has it fitted again.
    if (contentChanged) {
        // Cleared before the signal, or a fit started by a receiver would return at once. The new
        // widths are already stored, so a nested fit that measures the same content does not
        // signal again.
        fitting_ = false;
        emit contentWidthChanged();
    }
}

void DataGrid::setFooterVisible(bool visible) {
    footerVisible_ = visible;
    footer_->setVisible(visible);
    // Footer texts count towards the widths only while the footer is visible.
    fitColumns();
}

bool DataGrid::isFooterVisible() const {
    return footerVisible_;
}

QString DataGrid::footerText(int column) const {
    return model_->sumText(column);
}

void DataGrid::setBands(std::vector<GridBand> bands) {
    bands_ = std::move(bands);
    bandStrip_->setVisible(!bands_.empty());
    bandStrip_->update();
}

void DataGrid::setGroupColumn(int column) {
    model_->setGroupColumn(column);
    // Hides the new grouping column, shows the former one again if its settings allow, and sets
    // the heading spans anew.
    applyColumns();
}

int DataGrid::groupCount() const {
    return model_->groupCount();
}

QString DataGrid::groupFooterText(int group, int column) const {
    return model_->groupSumText(group, column);
}

void DataGrid::setGroupExpanded(int group, bool expanded) {
    model_->setGroupExpanded(group, expanded);
}

void DataGrid::expandAllGroups() {
    model_->setAllGroupsExpanded(true);
}

void DataGrid::setCellStyler(CellStyler styler) {
    styler_ = std::move(styler);
    view_->viewport()->update();
}

void DataGrid::setGridStyle(const GridStyle& style) {
    style_ = style;
    if (style_.header.isValid()) {
        QPalette palette = view_->horizontalHeader()->palette();
        palette.setColor(QPalette::Button, style_.header);
        palette.setColor(QPalette::Window, style_.header);
        view_->horizontalHeader()->setPalette(palette);
    }
    view_->viewport()->update();
    bandStrip_->update();
    footer_->update();
}

void DataGrid::setSeparators(NumberSeparators separators) {
    model_->setSeparators(separators);
}

int DataGrid::currentRow() const {
    return model_->dataRow(view_->currentIndex().row());
}

// Moves the cursor to a data row and keeps the selected column, or takes column 0 if there is
// none. A row the model cannot place leaves the cursor where it is.
void DataGrid::setCurrentRow(int row) {
    const int modelRow = model_->modelRowOfData(row);
    if (modelRow < 0)
        return;
    const int column = std::max(selectedColumn(), 0);
    view_->setCurrentIndex(model_->index(modelRow, column));
}

int DataGrid::selectedColumn() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.column() : -1;
}

void DataGrid::setSelectedColumn(int column) {
    if (column < 0 || column >= columnCount())
        return;
    // An invalid current index has row -1; the column is then selected in the first row, if there
    // is one.
    int row = view_->currentIndex().row();
    if (row < 0) {
        if (model_->rowCount() == 0)
            return;
        row = 0;
    }
    // The selection model does not know the view's SelectRows setting, so the whole row is asked
    // for here.
    view_->selectionModel()->setCurrentIndex(model_->index(row, column),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DataGrid::selectNextColumn() {
    const int count = columnCount();
    if (count == 0)
        return;
    const int from = selectedColumn();
    // With four columns and column 2 hidden, column 1 leads to 3 and 3 wraps to 0. With nothing
    // selected `from` is -1 and the search begins at column 0. The last step comes back to the
    // starting column, so a sole visible column stays selected.
    for (int step = 1; step <= count; ++step) {
        const int next = (from + step) % count;
        if (!view_->isColumnHidden(next)) {
            setSelectedColumn(next);
            return;
        }
    }
}

QString DataGrid::sortFieldName(int column) const {
    const QString name = model_->sourceFieldName(column);
    if (!name.isEmpty())
        return name;
    return (column >= 0 && column < columnCount()) ? columns()[static_cast<size_t>(column)].field : QString();
}

DataGrid* DataGrid::ofWidget(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        // The nearest enclosing grid decides. A widget in it but outside its view, such as a
        // strip, yields nullptr. isAncestorOf() does not count the view itself, hence the separate
        // comparison.
        if (auto* grid = qobject_cast<DataGrid*>(w))
            return (widget == grid || grid->view_->isAncestorOf(widget) || widget == grid->view_) ? grid
                                                                                                  : nullptr;
    }
    return nullptr;
}

// Carries the model's column settings over to the view. Visibility has to be set before
// afterReset(), which looks for the first visible column to start the heading spans.
void DataGrid::applyColumns() {
    const auto& all = columns();
    for (int c = 0; c < static_cast<int>(all.size()); ++c) {
        const GridColumn& column = all[static_cast<size_t>(c)];
        view_->setColumnHidden(c, !column.visible || c == model_->groupColumn());
        if (!fillWidth_)
            view_->horizontalHeader()->resizeSection(c, column.width);
    }
    afterReset();
}

void DataGrid::afterReset() {
    // Spans are tied to row numbers, which may now stand for other rows.
    view_->clearSpans();
    // A group heading spans the row from the first visible column.
    const int columns = model_->columnCount();
    int first = 0;
    while (first < columns && view_->isColumnHidden(first))
        ++first;
    // With five columns and column 0 hidden as the grouping column, headings span four columns
    // from column 1. A span of a single cell is skipped, as QTableView rejects it with a warning.
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->rowKind(r) == DataGridModel::RowKind::GroupHeading && columns - first > 1)
            view_->setSpan(r, first, 1, columns - first);
    bandStrip_->update();
    footer_->update();
    placeEmptyText();
    fitColumns();
}

} // namespace ui
