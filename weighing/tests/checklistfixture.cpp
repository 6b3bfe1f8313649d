/*
 * Opens the check weighing list on the test plant and turns what it shows into plain strings for
 * comparison. Feedback and errors raised meanwhile are captured in feedback_ and errors_.
 * openList() has to come before gridRows() and footerQuantity(), which read the form it creates.
 */
#include "weighing/tests/checklistfixture.h"

#include "core/datagridmodel.h"
#include "forms/datagrid.h"

void CheckListTest::SetUp() {
    scopedFeedback_ = std::make_unique<ui::ScopedFeedback>(feedback_);
    scopedErrors_ =
        std::make_unique<ui::ScopedErrorHandler>([this](const QString& message) { errors_ << message; });
    CheckPlantTest::SetUp();
}

void CheckListTest::TearDown() {
    // The form goes while its database and both handlers still exist.
    form_.reset();
    CheckPlantTest::TearDown();
    scopedErrors_.reset();
    scopedFeedback_.reset();
}

TF_PesagemConferenciaCarcaca& CheckListTest::openList() {
    form_ = std::make_unique<TF_PesagemConferenciaCarcaca>(database());
    form_->show();
    return *form_;
}

QStringList CheckListTest::gridRows() const {
    // What the grid's view shows, row by row.
    const ui::DataGridModel* model = form_->grdConferenciaCarcaca()->model();
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << model->data(model->index(r, c), Qt::DisplayRole).toString();
        out << cells.join(QLatin1Char('|'));
    }
    // Sorted, so that comparisons do not depend on the grid's row order.
    out.sort();
    return out;
}

QString CheckListTest::footerQuantity() const {
    return form_->grdConferenciaCarcaca()->footerText(3);
}

QString terminalRefusal(const QString& terminal) {
    return QStringLiteral("error|Erro|Terminal: ") + terminal +
           QStringLiteral(". É necessário parametrizar a Balança / Leitor para esta estação!");
}
