// Writes a picture of each message form (offscreen) into the folder given as first argument.
#include "core/testing/recordingfeedback.h"
#include "messages/captionpanel.h"
#include "messages/messagetext.h"
#include "messages/tf_impressaoetiquetasmensagem.h"
#include "messages/tf_mensagem.h"
#include "messages/tf_mensagempadrao.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

#include <cstdio>

namespace {

// The form has to be shown and its pending events processed before the grab, so that layouts are
// applied and the work done on showing has chosen the right panel. It is hidden again before the
// next form appears. A failed write is printed as FAILED and returned as false.
bool save(QWidget& form, const QDir& folder, const QString& fileName) {
    form.show();
    QApplication::processEvents();
    const QString path = folder.filePath(fileName);
    const bool ok = form.grab().save(path, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    form.hide();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication is constructed, since the platform plugin is chosen there. It
    // replaces a value already set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        return 2;
    // Takes the place of real sounds for the showings below, so it has to be in scope before the
    // first form is shown.
    testing_support::RecordingFeedback silent;
    ui::ScopedFeedback scope(silent);
    bool ok = true;

    ui::TF_MensagemPadrao padrao;
    padrao.setMensagem(ui::trimMessage(QStringLiteral("Peso Zerado(0)!\rPeso Inválido!!")));
    padrao.setTamanhoFonte(24);
    padrao.btnSim->setVisible(false);
    padrao.btnNao->setVisible(false);
    // save stands to the left of && so that it still runs, and still writes its picture, after an
    // earlier one has failed.
    ok = save(padrao, folder, QStringLiteral("tf_mensagempadrao.png")) && ok;

    ui::TF_Mensagem umaLinha;
    umaLinha.setTamanhoFontePanel(20);
    umaLinha.Panel1->setCaption(QStringLiteral("Operação não permitida! Etiqueta não informada!"));
    umaLinha.SpeedButton2->setVisible(false);
    umaLinha.SpeedButton3->setVisible(false);
    ok = save(umaLinha, folder, QStringLiteral("tf_mensagem.png")) && ok;

    // Panel1's caption stays empty here, which is what keeps the panel with the lines in view when
    // the form is shown.
    ui::TF_Mensagem linhas;
    linhas.setTamanhoFontePanel(10);
    linhas.lblPnlMsg->setVisible(true);
    linhas.setTamanhoFonteLinhas(20);
    linhas.lblPnlMsg->setText(
        ui::displayText(QStringLiteral("\rCarcaça já conferida!\rEtiqueta: R0000000012345A0")));
    linhas.SpeedButton2->setVisible(false);
    linhas.SpeedButton3->setVisible(false);
    ok = save(linhas, folder, QStringLiteral("tf_mensagem_linhas.png")) && ok;

    ui::TF_ImpressaoEtiquetasMensagem impressao;
    impressao.Panel1->setCaption(
        QStringLiteral("Pesagem não encontrada para a etiqueta informada! Deseja continuar?"));
    impressao.SpeedButton1->setVisible(false);
    ok = save(impressao, folder, QStringLiteral("tf_impressaoetiquetasmensagem.png")) && ok;

    return ok ? 0 : 1;
}
