/*
 * Holds the caller until no label run is working, while a modal window shows the progress of the
 * runs. A timer polls the shared list of runs and sums their label counts, and the window closes
 * itself on the first poll that finds none left. Pending deferred deletions are then carried out
 * before control returns, so finished runs don't outlive the wait.
 */
#include "host/library/label_runs.h"

#include "labels/tgeraetiquetatesteira.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace library {

namespace {

// Runs still working (not yet ended).
std::vector<QPointer<TGeraEtiquetaTesteira>> runsWorking() {
    std::vector<QPointer<TGeraEtiquetaTesteira>> working;
    // The list may hold pointers already cleared because their run was freed, so each is tested
    // before use.
    for (const QPointer<TGeraEtiquetaTesteira>& run : TGeraEtiquetaTesteira::execucoesEmAndamento())
        if (run && !run->isFinished())
            working.push_back(run);
    return working;
}

// The wait keeps its place: neither Esc nor the window's close button ends it.
class LabelRunsWait final : public QDialog {
  public:
    LabelRunsWait() : text_(new QLabel(this)), progress_(new QProgressBar(this)) {
        setObjectName(QStringLiteral("F_AguardaEtiquetas"));
        setWindowTitle(QCoreApplication::translate("library", "Impressão de etiquetas"));
        setWindowModality(Qt::ApplicationModal);
        setWindowFlag(Qt::WindowCloseButtonHint, false);
        text_->setObjectName(QStringLiteral("lblEtiquetas"));
        progress_->setObjectName(QStringLiteral("pbEtiquetas"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(text_);
        layout->addWidget(progress_);
        resize(420, 110);
    }

    // Shows the runs' progress; ends the wait once none is working.
    void refresh() {
        const std::vector<QPointer<TGeraEtiquetaTesteira>> working = runsWorking();
        if (working.empty()) {
            // Set before accept(), so that closeEvent and reject no longer hold the window back.
            ended_ = true;
            accept();
            return;
        }
        int done = 0;
        int total = 0;
        // Only working runs count: with 5 of 10 and 3 of 20 the window shows 8 of 30, and once the
        // first run ends its labels leave both sums.
        for (const QPointer<TGeraEtiquetaTesteira>& run : working) {
            done += run->etiquetasFeitas();
            total += run->etiquetasTotal();
        }
        // The maximum goes first because QProgressBar ignores a value outside its range.
        progress_->setMaximum(total);
        progress_->setValue(done);
        text_->setText(QCoreApplication::translate("library", "Aguardando o fim da impressão das etiquetas.\n"
                                                              "Etiquetas: %1 de %2")
                           .arg(done)
                           .arg(total));
    }

  protected:
    void closeEvent(QCloseEvent* event) override {
        if (!ended_)
            event->ignore();
    }
    void reject() override {
        if (ended_)
            QDialog::reject();
    }

  private:
    QLabel* text_;
    QProgressBar* progress_;
    bool ended_ = false;
};

} // namespace

void waitForLabelRuns() {
    if (runsWorking().empty())
        return;
    LabelRunsWait wait;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &wait, [&wait] { wait.refresh(); });
    // Fills the window before it appears. Should the runs have ended by now, exec() still opens it
    // and the next tick, 50 ms later, closes it.
    wait.refresh();
    poll.start();
    wait.exec();
    // The runs that ended asked to be freed: that happens before the host takes its handle back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace library
