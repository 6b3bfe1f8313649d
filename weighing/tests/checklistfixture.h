#pragma once

#include "core/errorhandler.h"
#include "core/testing/recordingfeedback.h"
#include "presenters/tests/checkplant.h"
#include "weighing/tf_pesagemconferenciacarcaca.h"

#include <QStringList>

#include <memory>

// The stand-in plant of CheckPlantTest with the check list on screen. System boxes and errors that
// reach the guard are recorded.
class CheckListTest : public CheckPlantTest {
  public:
    void SetUp() override;
    void TearDown() override;

    // Creates the list form on the library's database and shows it as the host's export does.
    TF_PesagemConferenciaCarcaca& openList();
    // The rows of the list as "chamber|description|slaughter date|quantity", sorted.
    QStringList gridRows() const;
    QString footerQuantity() const;

    std::unique_ptr<TF_PesagemConferenciaCarcaca> form_;
    testing_support::RecordingFeedback feedback_;
    std::unique_ptr<ui::ScopedFeedback> scopedFeedback_;
    QStringList errors_;
    std::unique_ptr<ui::ScopedErrorHandler> scopedErrors_;
};

// "Terminal: <name>. É necessário ..." as the error box shows it.
QString terminalRefusal(const QString& terminal);
