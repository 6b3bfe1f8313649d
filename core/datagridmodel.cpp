/*
 * Switches the proxy between its own result-set model and a source set from outside. Each call
 * that changes results_ first makes it the source, so the proxy is already connected when the rows
 * change.
 */
#include "core/datagridmodel.h"

namespace ui {

DataGridModel::DataGridModel(QObject* parent) : GroupingProxyModel(parent) {
    showResults();
}

DataGridModel::~DataGridModel() {
    // The result-set model goes before the proxy's own parts: let go of it first.
    releaseSource();
}

void DataGridModel::showResults() {
    if (sourceModel() != &results_)
        setSourceModel(&results_);
}

void DataGridModel::setResult(const db::ResultSet* result) {
    showResults();
    results_.setResult(result);
}

void DataGridModel::setResultCopy(db::ResultSet result) {
    showResults();
    results_.setResultCopy(std::move(result));
}

// With another source only the proxy's groups, sums and rows are rebuilt; that source is not told
// to read again.
void DataGridModel::reload() {
    if (sourceModel() == &results_)
        results_.reload();
    else
        GroupingProxyModel::reload();
}

const db::ResultSet* DataGridModel::result() const {
    return sourceModel() == &results_ ? results_.result() : nullptr;
}

void DataGridModel::clear() {
    showResults();
    results_.clear();
}

} // namespace ui
