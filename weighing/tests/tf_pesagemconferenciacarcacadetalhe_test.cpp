/*
 * Drives the weighing station form with simulated keys and a simulated network scale, once per
 * database backend, and checks its labels, its grids, the stored weighings and the dialogs it
 * opens. abreEstacao() opens the form and balanca_ plays the scale; a weighing test waits for the
 * connection, identifies a half by its label, sends a weight and then confirms it. Scale data,
 * connection changes and timers arrive through the event loop, so their effects are awaited. Modal
 * dialogs block the line that opens them and are answered in the callback given to comModal().
 * Results are counted with conferencias(), by label and optionally by status, L for released and P
 * for pending.
 */
#include "weighing/tests/estacaoformfixture.h"

#include "core/datagridmodel.h"
#include "core/errorhandler.h"
#include "db/query.h"
#include "erro/tf_erro.h"
#include "forms/datagrid.h"
#include "guitest/modaldriver.h"
#include "password/tf_verificasenha.h"
#include "testsupport/gtest_wait.h"
#include "testsupport/scoped_environment.h"
#include "weighing/tf_pesagemconferenciacarcacadetalheestorno.h"
#include "weighing/tf_quarteioimpressora.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

// These two weights decide the outcomes below: a gross weight of 113.0 gives 113.0 - 2.5 = 110.5,
// under 112.3, and is released; 120.0 gives 117.5, over it, and is stored as pending.
const QString kLiberada = QStringLiteral("R100000000000710"); // hot weight 112.300, slaughter tare 2.500

// Runs `action`; the first modal window that appears meanwhile is handed to `whileOpen`, which must
// close it. Returns the text it showed when it was a message window.
QString comModal(const std::function<void()>& action,
                 const std::function<void(QWidget*)>& whileOpen = fechaMensagem) {
    QString texto;
    // Has to be in place before action() runs, since the call that opens a modal window returns
    // only after the callback has closed it.
    testing_support::ModalDriver driver([&](QWidget* modal) {
        // The text is read first because whileOpen closes the window, after which its contents may
        // be gone.
        texto = textoDaMensagem(modal);
        whileOpen(modal);
    });
    action();
    EXPECT_TRUE(driver.ran()) << "no modal window appeared";
    // Catches a callback that returned without closing its window, for example after a failed
    // ASSERT_.
    EXPECT_FALSE(driver.leftOpen());
    return texto;
}

// A key pressed by the operator: it goes to the control that has the focus (the form sees it first).
void tecla(QWidget& janela, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The focus may be nowhere or in another window, such as a dialog; the key then goes to the
    // given window itself.
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == &janela ? foco : &janela, key, mods);
}

} // namespace

// Fixes the state right after opening, before any key: the object names and captions, the controls
// that are still disabled, the default tare and the seeded grid.
TEST_P(EstacaoFormTest, OpensWithTheDocumentedControlsTheWeighingClosedAndTheNetworkScaleConnected) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    EXPECT_EQ(e.objectName(), QStringLiteral("F_PesagemConferenciaCarcacaDetalhe"));
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Detalhes da Pesagem Conferência Abate"));
    EXPECT_EQ(F_PesagemConferenciaCarcacaDetalhe, &e);
    for (const char* nome : {"btnAbrirPesagem",
                             "btnEstorno",
                             "btnSegundaViaGarrao",
                             "chkManual",
                             "edtManualID",
                             "DBText1",
                             "DBText2",
                             "DBText3",
                             "DBText4",
                             "DBText6",
                             "txtPesoBruto",
                             "lblPesoBruto",
                             "txtTara",
                             "lblTara",
                             "txtPesoLiquido",
                             "lblPesoLiquido",
                             "edtTara",
                             "btnConfirma",
                             "LedConfirma",
                             "chkPesagemAuto",
                             "lblPesagemDesativada",
                             "lblPesoAbate",
                             "lblPesoAbateCaption",
                             "cxGridPesagemConfernecia",
                             "cxGridResumoCamara",
                             "lblMensagem",
                             "lblEstadoBalanca",
                             "B_Sair"})
        EXPECT_NE(e.findChild<QWidget*>(QString::fromLatin1(nome)), nullptr) << nome;
    // Looked up as QObject and not as QWidget, so that objects which are not widgets, such as
    // ports and sockets, are found too.
    for (const char* nome : {"ComPortBalanca", "ComDataPacketBalanca", "ssClientBalanca", "ComPortLeitor",
                             "ComDataPacketLeitor", "F_QuarteioImpressora"})
        EXPECT_NE(e.findChild<QObject*>(QString::fromLatin1(nome)), nullptr) << nome;

    EXPECT_EQ(e.btnAbrirPesagem()->text(), QStringLiteral("F1-&Abrir Pesagem"));
    // The button's colour carries the state: dark blue before the first opening, red while the
    // weighing is open and green once it has been closed again.
    EXPECT_EQ(e.btnAbrirPesagem()->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
    EXPECT_EQ(e.btnEstorno()->text(), QStringLiteral("Ctrl+F2-&E&storno"));
    EXPECT_EQ(e.btnSegundaViaGarrao()->text(), QStringLiteral("F10-2ª Via Etiq.&Garrão"));
    EXPECT_TRUE(e.lblMensagem()->text().isEmpty());
    EXPECT_FALSE(e.btnConfirma()->isEnabled());
    EXPECT_FALSE(e.chkPesagemAuto()->isEnabled());
    EXPECT_FALSE(e.edtTara()->isEnabled());
    EXPECT_DOUBLE_EQ(e.edtTara()->value(), 2.4) << "the company's default tare";
    EXPECT_TRUE(e.chkManual()->isChecked()) << "DEMO types its labels";
    EXPECT_TRUE(e.edtManualID()->isReadOnly()) << "typing only while the weighing is open";
    EXPECT_EQ(e.txtPesoBruto()->text(), QStringLiteral("0.000"));
    EXPECT_FALSE(e.lblPesoAbate()->isVisible());
    // The connection is made through the event loop after the form is shown, so it is not yet
    // certain when abreEstacao() returns.
    WAIT_TRUE(balanca_.conectada());
    WAIT_EQ(e.lblEstadoBalanca()->text(), QStringLiteral("Balança conectada"));
    // The latest weighings of line 1 today (DEMO shows them all: six released, one pending).
    EXPECT_EQ(e.cxGridPesagemConfernecia()->model()->rowCount(), 7);
    EXPECT_EQ(e.cxGridPesagemConfernecia()->bands().front().caption, QStringLiteral("Pesagem Conferência"));
    EXPECT_GE(e.cxGridResumoCamara()->groupCount(), 1);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// One key toggles the state. A closed weighing leaves the weight fields blank, while an open one
// shows 0.000, so the two can be told apart on screen.
TEST_P(EstacaoFormTest, F1OpensAndClosesTheWeighing) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    tecla(e, Qt::Key_F1);
    EXPECT_EQ(e.btnAbrirPesagem()->text(), QStringLiteral("F1-E&ncerrar Pesagem"));
    EXPECT_EQ(e.btnAbrirPesagem()->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    EXPECT_TRUE(e.chkPesagemAuto()->isEnabled());
    EXPECT_TRUE(e.edtTara()->isEnabled());
    EXPECT_FALSE(e.edtManualID()->isReadOnly());
    EXPECT_FALSE(e.lblPesagemDesativada()->isVisible());
    EXPECT_EQ(e.txtPesoLiquido()->text(), QStringLiteral("0.000"));

    tecla(e, Qt::Key_F1);
    EXPECT_EQ(e.btnAbrirPesagem()->text(), QStringLiteral("F1-&Abrir Pesagem"));
    // Green here, not the dark blue of a freshly opened station.
    EXPECT_EQ(e.btnAbrirPesagem()->palette().color(QPalette::ButtonText), QColor(0, 128, 0));
    EXPECT_TRUE(e.lblPesagemDesativada()->isVisible());
    EXPECT_EQ(e.lblPesagemDesativada()->text(), QStringLiteral("Pesagem Desativada"));
    EXPECT_TRUE(e.txtPesoBruto()->text().isEmpty());
    EXPECT_TRUE(e.lblPesoLiquido()->text().isEmpty());
    EXPECT_TRUE(e.edtManualID()->isReadOnly());
}

TEST_P(EstacaoFormTest, TypedLabelAndEnterIdentifyTheHalfAndF5StoresItReleased) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    WAIT_TRUE(balanca_.conectada());
    // mid(1) drops the leading R; the field must show the complete label again after Enter.
    identifica(kLiberada.mid(1)); // typed short: completed to the full label
    EXPECT_EQ(e.edtManualID()->text(), kLiberada);
    ASSERT_TRUE(e.presenter()->Pesando());
    EXPECT_FALSE(e.DBText1()->text().isEmpty());
    EXPECT_EQ(e.DBText2()->text(), QStringLiteral("1"));
    EXPECT_TRUE(e.lblPesoAbate()->isVisible());
    EXPECT_EQ(e.lblPesoAbate()->text(), QStringLiteral("112.300"));
    // Identifying the half replaces the company's default tare of 2.4 with the tare recorded at
    // slaughter.
    EXPECT_DOUBLE_EQ(e.edtTara()->value(), 2.5) << "the half's slaughter tare";

    // The second argument marks the reading as unstable. The weight is displayed all the same, but
    // the confirm button stays disabled.
    balanca_.envia(113.0, false);
    WAIT_EQ(e.txtPesoBruto()->text(), QStringLiteral("113.000"));
    EXPECT_FALSE(e.btnConfirma()->isEnabled()) << "an unstable weight is never confirmable";
    // Sending 1113.0 in between serves two checks. It gives a net weight of 1110.5, far above the
    // hot weight of 112.3, and it changes the text: the field already reads 113.000 from the
    // unstable reading, so without it the wait for the stable 113.0 would end at once on the old
    // value.
    balanca_.envia(1113.0);
    WAIT_EQ(e.txtPesoBruto()->text(), QStringLiteral("1113.000"));
    EXPECT_TRUE(e.txtPesoLiquido()->palette().color(QPalette::WindowText) == QColor(255, 0, 0))
        << "a net weight above the hot weight is red";
    balanca_.envia(113.0);
    WAIT_EQ(e.txtPesoBruto()->text(), QStringLiteral("113.000"));
    EXPECT_TRUE(e.btnConfirma()->isEnabled());
    EXPECT_EQ(e.txtTara()->text(), QStringLiteral("-2.500"));
    // Gross minus tare: 113.000 - 2.500 = 110.500, below the hot weight, so the half can be
    // released.
    EXPECT_EQ(e.txtPesoLiquido()->text(), QStringLiteral("110.500"));
    EXPECT_TRUE(e.LedConfirma()->property("ligado").toBool());

    tecla(e, Qt::Key_F5);
    EXPECT_EQ(conferencias(kLiberada, QStringLiteral("L")), 1);
    // With the count by status L above, this shows that there is one record in total and that it
    // is the released one.
    EXPECT_EQ(conferencias(kLiberada), 1);
    EXPECT_FALSE(e.presenter()->Pesando()) << "the next half must be identified";
    EXPECT_FALSE(e.btnConfirma()->isEnabled());
    EXPECT_EQ(e.txtPesoBruto()->text(), QStringLiteral("0.000"));
    EXPECT_EQ(feedback_.wavesPlayed, QStringList{arquivoSomOK_});
    // The seven seeded weighings plus the one just stored.
    EXPECT_EQ(e.cxGridPesagemConfernecia()->model()->rowCount(), 8) << "the grids were refreshed";
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// Another station's weighing reaches the open station's grid by itself, within the period of the
// installation setting.
TEST_P(EstacaoFormTest, AnotherStationsWeighingAppearsWithinTheRefreshPeriod) {
    // Set before the station opens so that the short period is already in force when it starts;
    // the scope of the variable ends with the test.
    testsupport::ScopedEnvironment periodo("PESAGEM_GRID_REFRESH_MS", "100");
    auto& e = abreEstacao();
    const int antes = e.cxGridPesagemConfernecia()->model()->rowCount();
    // Half 9/1 of the station's day, weighed at the other station "BALANCA01".
    insertCheck(300, 9, 1, QDateTime(e.presenter()->contexto().dataConferencia, QTime(0, 0, 1)), "L");
    // No key is pressed and no search is started after the insert, so only the periodic refresh
    // can bring in the extra row.
    WAIT_EQ(e.cxGridPesagemConfernecia()->model()->rowCount(), antes + 1);
    ASSERT_FALSE(e.presenter()->pesagens().empty());
    EXPECT_EQ(e.presenter()->pesagens().front().idCarcacaPesagemConferencia, 300);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// After a refusal the field still shows the refused label; the operator types the next label
// straight away (the keys go where the focus is) and it replaces the refused one, whether the
// refusal was a message or an error report.
TEST_P(EstacaoFormTest, TheLabelTypedAfterARefusalReplacesTheRefusedOne) {
    struct Recusa {
        const char* etiqueta;
        const char* texto; // a part of the refusal's message; null: an error report, no message
    };
    // The first three labels are refused with a message and the last with an error report. A null
    // texto selects that second path, where comModal() must not be used because it expects a
    // window.
    const Recusa recusas[] = {
        {"R100000000000110", "Esta Etiqueta foi lida em"},
        {"R100000000001210", "foi Quarteada"},
        {"X100000000000210", "não é uma etiqueta de Rastreabilidade válida"},
        {"RABCDEFGHIJKLM10", nullptr}, // letters where the record's number goes
    };
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    WAIT_TRUE(balanca_.conectada());
    tecla(e, Qt::Key_F1);
    // Types into whatever has the focus instead of setting it, since keeping the focus in the
    // label field after a refusal is part of what is being tested.
    const auto digita = [&](const QString& texto) {
        QWidget* foco = QApplication::focusWidget();
        EXPECT_EQ(foco, e.edtManualID())
            << "the keys go to " << (foco ? foco->objectName().toStdString() : "");
        QTest::keyClicks(foco ? foco : &e, texto);
        tecla(e, Qt::Key_Return);
    };
    for (const Recusa& r : recusas) {
        SCOPED_TRACE(r.etiqueta);
        const QString recusada = QString::fromLatin1(r.etiqueta);
        // Errors accumulate over the passes, so the count before typing is the base for the
        // comparison.
        const qsizetype erros = errors_.size();
        if (r.texto) {
            const QString texto = comModal([&] { digita(recusada); });
            EXPECT_TRUE(texto.contains(QString::fromUtf8(r.texto))) << texto.toStdString();
        } else {
            digita(recusada);
            EXPECT_EQ(errors_.size(), erros + 1);
        }
        ASSERT_FALSE(e.presenter()->Pesando());
        EXPECT_EQ(e.edtManualID()->text(), recusada) << "the reset keeps the refused label on show";
        // The station is the active window again once its message has closed.
        e.activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // typing below has to wait for the activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&e));

        {
            // A message here (the refusal again) is closed and reported.
            QString outra;
            testing_support::ModalDriver mensagem([&](QWidget* modal) {
                outra = textoDaMensagem(modal);
                fechaMensagem(modal);
            });
            digita(kLiberada);
            ASSERT_FALSE(mensagem.ran()) << outra.toStdString();
        }
        // Equality rules out that the new label was appended to the refused one or inserted into
        // it.
        EXPECT_EQ(e.edtManualID()->text(), kLiberada);
        EXPECT_TRUE(e.presenter()->Pesando()) << "the next label was not identified";
        EXPECT_EQ(e.DBText2()->text(), QStringLiteral("1"));
        // The weighing closed and opened again: the field empty and focused, nothing identified.
        tecla(e, Qt::Key_F1);
        tecla(e, Qt::Key_F1);
        ASSERT_TRUE(e.edtManualID()->text().isEmpty());
    }
    // Identifying a half writes nothing: the label was accepted once in each pass, yet no weighing
    // exists without a confirmation.
    EXPECT_EQ(conferencias(kLiberada), 0);
    // Only the label with letters in place of the number reports an error; the three message
    // refusals add none.
    EXPECT_EQ(errors_.size(), 1) << errors_.join('\n').toStdString();
}

// With automatic mode on, the arrival of a stable weight stores the half without F5. A net weight
// of 117.5 exceeds 112.3, so the half is kept as pending and a warning appears.
TEST_P(EstacaoFormTest, AutomaticModeStoresAHeavierHalfAsPendingWithItsWarningAndOnlyOnce) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    WAIT_TRUE(balanca_.conectada());
    identifica(kLiberada);
    ASSERT_TRUE(e.presenter()->Pesando());
    e.chkPesagemAuto()->setChecked(true);
    const QString aviso = comModal([&] {
        // envia() only sends the weight. The wait after it runs the event loop in which the
        // station receives the reading, stores it and opens the warning, so both must be inside
        // the action.
        balanca_.envia(120.0);
        WAIT_TRUE_FOR(!e.presenter()->Pesando(), 5000);
    });
    EXPECT_EQ(aviso,
              QStringLiteral(
                  "\nAtenção! Carcaça com peso frio maior que o peso de abate! A mesma não será liberada!"));
    EXPECT_EQ(conferencias(kLiberada, QStringLiteral("P")), 1);
    // The same weight goes on arriving: nothing more is stored. pesa() returns once the station's
    // scale client delivered the strings, which the station handles as they are delivered.
    pesa(120.0);
    pesa(120.0);
    QCoreApplication::processEvents();
    // Counted without a status, so a second record would show up whether it was released or
    // pending.
    EXPECT_EQ(conferencias(kLiberada), 1);
}

// The button can stay enabled after the half has left the scale, so the zero weight has to be
// refused at the moment of confirming.
TEST_P(EstacaoFormTest, F5AfterTheScaleReturnedToZeroRefusesTheZeroWeight) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    WAIT_TRUE(balanca_.conectada());
    identifica(kLiberada);
    // A valid stable weight must come first: it enables the button, and the zero that follows does
    // not disable it again.
    balanca_.envia(113.0);
    WAIT_TRUE(e.btnConfirma()->isEnabled());
    balanca_.envia(0.0);
    WAIT_EQ(e.txtPesoBruto()->text(), QStringLiteral("0.000"));
    ASSERT_TRUE(e.btnConfirma()->isEnabled()) << "a stable zero leaves the button as it was";
    const QString texto = comModal([&] { tecla(e, Qt::Key_F5); });
    // The start and the end are checked separately; the text between them is left open.
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Peso Zerado(0)!"))) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(QStringLiteral("Peso Inválido!!"))) << texto.toStdString();
    EXPECT_EQ(conferencias(kLiberada), 0);
}

TEST_P(EstacaoFormTest, AWeightOlderThanTheNoReadingLimitIsNotConfirmable) {
    // Long enough that a loaded machine still sees the fresh reading confirmable before it ages.
    testsupport::ScopedEnvironment limite("PESAGEM_SCALE_NO_READING_MS", "2000");
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    WAIT_TRUE(balanca_.conectada());
    identifica(kLiberada);
    balanca_.envia(113.0);
    WAIT_TRUE(e.btnConfirma()->isEnabled());
    WAIT_EQ(e.lblEstadoBalanca()->text(), QStringLiteral("Balança sem leitura"));
    WAIT_TRUE(!e.btnConfirma()->isEnabled());
    // F5 does not go through the button's enabled state by itself, so the key is tried as well: an
    // expired weight must not be stored that way either.
    tecla(e, Qt::Key_F5);
    EXPECT_EQ(conferencias(kLiberada), 0);
    // The same value arrives again and is enough to enable the button, so it is the age of the
    // reading that counts and not a change in weight.
    balanca_.envia(113.0);
    WAIT_TRUE(e.btnConfirma()->isEnabled());
    EXPECT_EQ(e.lblEstadoBalanca()->text(), QStringLiteral("Balança conectada"));
}

// Stores one weighing first, so that the reversal has a latest one from this terminal to offer and
// to delete.
TEST_P(EstacaoFormTest, CtrlF2OpensTheReversalOnTheTerminalsLatestWeighingAndDeletesIt) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    WAIT_TRUE(balanca_.conectada());
    identifica(kLiberada);
    balanca_.envia(113.0);
    WAIT_TRUE(e.btnConfirma()->isEnabled());
    tecla(e, Qt::Key_F5);
    ASSERT_EQ(conferencias(kLiberada), 1);

    QString sucesso;
    comModal(
        [&] { tecla(e, Qt::Key_F2, Qt::ControlModifier); },
        [&](QWidget* modal) {
            auto* estorno = qobject_cast<TF_PesagemConferenciaCarcacaDetalheEstorno*>(modal);
            ASSERT_NE(estorno, nullptr);
            EXPECT_EQ(estorno->objectName(), QStringLiteral("F_PesagemConferenciaCarcacaDetalheEstorno"));
            EXPECT_EQ(estorno->windowTitle(), QStringLiteral("Estorno Pesagem"));
            EXPECT_FALSE(estorno->rdbEntradaLeitor()->isEnabled()) << "labels are typed at DEMO";
            EXPECT_TRUE(estorno->rdbEntradaManual()->isChecked());
            EXPECT_TRUE(estorno->rdbUltimaPesagem()->isChecked());
            // The dialog opens with the label just stored, without anything being typed.
            EXPECT_EQ(estorno->edtEtiqueta()->text(), kLiberada);
            EXPECT_TRUE(estorno->SpeedButton2()->isEnabled());
            EXPECT_EQ(estorno->findChild<QLabel*>(QStringLiteral("DBText2"))->text(), QStringLiteral("1"));
            // A modal window inside a modal window: F5 opens the success message on top of the
            // dialog, and the inner comModal() closes it. Only then does the dialog close and the
            // outer call return.
            sucesso = comModal([&] { QTest::keyClick(estorno->edtEtiqueta(), Qt::Key_F5); });
            EXPECT_FALSE(estorno->isVisible()) << "OK closes the dialog";
        });
    EXPECT_EQ(sucesso, QStringLiteral("Estorno realizado com sucesso!"));
    EXPECT_EQ(conferencias(kLiberada), 0);
    EXPECT_FALSE(e.presenter()->Pesando());
    EXPECT_FALSE(e.presenter()->Estorno());
    // Back from eight rows to the seeded seven, so the station refreshed its grid after the
    // deletion.
    EXPECT_EQ(e.cxGridPesagemConfernecia()->model()->rowCount(), 7);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// A terminal without a check weighing that day: the reversal opens empty with OK disabled, and F5
// still runs OK, which reports the missing label and closes the dialog.
TEST_P(EstacaoFormTest, ReversalF5WithOkDisabledReportsTheMissingLabel) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    // Leaves the terminal without any weighing to offer, so the label field starts empty and OK
    // disabled.
    execAsAdministrator(
        QStringLiteral("delete from zelta_pec.carcaca_pesagem_conferencia where nome_terminal = 'DEMO'"));
    // Counted after the deletion above, so an equal count at the end means that the reversal
    // itself removed nothing.
    const qint64 antes = conferencias(QStringLiteral("R100000000000110"));
    QString mensagem;
    bool fechou = false;
    comModal([&] { tecla(e, Qt::Key_F2, Qt::ControlModifier); },
             [&](QWidget* modal) {
                 auto* estorno = qobject_cast<TF_PesagemConferenciaCarcacaDetalheEstorno*>(modal);
                 ASSERT_NE(estorno, nullptr);
                 EXPECT_TRUE(estorno->edtEtiqueta()->text().isEmpty());
                 EXPECT_FALSE(estorno->SpeedButton2()->isEnabled());
                 mensagem = comModal([&] { tecla(*estorno, Qt::Key_F5); });
                 fechou = !estorno->isVisible();
                 // If OK left the dialog open, F4 closes it; otherwise the outer action would stay
                 // blocked in the dialog's event loop and the test would hang instead of failing.
                 if (!fechou)
                     QTest::keyClick(estorno, Qt::Key_F4);
             });
    EXPECT_EQ(mensagem, QStringLiteral("Operação não permitida! Etiqueta não informada!"));
    EXPECT_TRUE(fechou) << "OK closes the dialog";
    EXPECT_EQ(conferencias(QStringLiteral("R100000000000110")), antes);
    EXPECT_FALSE(e.presenter()->Estorno());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// A typed label that happens to hold the online accounting's token cannot be read as a label: its
// conversion error reaches the error form, which words it like any other error. The accounting
// path (which records and then empties the inconsistency table) is the database server's alone.
TEST_P(EstacaoFormTest, ALabelHoldingTheAccountingTokenIsAnOrdinaryErrorOfTheErrorForm) {
    ui::TF_Erro erro([this]() -> Database& { return database(); });
    // For the length of this test, errors go to the error form instead of the fixture's list. It
    // is declared after `erro` and so destroyed before it, which means the handler does not
    // outlive the form it calls.
    const ui::ScopedErrorHandler comoODBSync([&](const QString& m) { erro.Translate(m); });
    // Counts the rows of the accounting table, to be compared at the end with the single row
    // inserted below.
    const auto inconsistencias = [this] {
        db::Query q(*host_, QStringLiteral("select count(*) from zelta_fis.inconsistencia_contabilizacao"));
        q.open();
        return q.result().at(0, 0).toInt();
    };
    // A report of an earlier accounting failure is still being read at another desk.
    exec(QStringLiteral(
             "insert into zelta_fis.inconsistencia_contabilizacao (id_inconsistencia_contabilizacao, "
             "codigo_empresa, data, chave, especie, documento, descricao_erro) "
             "values (900, 1, :p1, 1, 'NF', '77', 'sem conta')"),
         {QDateTime(QDate::currentDate(), QTime(7, 0))});
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    QString janela;
    QString texto;
    comModal([&] { tecla(e, Qt::Key_F2, Qt::ControlModifier); },
             [&](QWidget* modal) {
                 auto* estorno = qobject_cast<TF_PesagemConferenciaCarcacaDetalheEstorno*>(modal);
                 ASSERT_NE(estorno, nullptr);
                 // F3 switches the dialog to typed entry; without it the label field would not
                 // take the keys that follow.
                 tecla(*estorno, Qt::Key_F3);
                 ASSERT_FALSE(estorno->edtEtiqueta()->isReadOnly());
                 // Sixteen characters like a real label. Between the leading R and the final 10
                 // stands CTB_ONLINE000, where the record's number is expected, so the conversion
                 // fails with the token in its error text.
                 QTest::keyClicks(estorno->edtEtiqueta(), QStringLiteral("RCTB_ONLINE00010"));
                 comModal([&] { QTest::mouseClick(estorno->btnPesquisar(), Qt::LeftButton); },
                          [&](QWidget* m) {
                              janela = m->objectName();
                              // Compared by address, so the text is taken only from this test's
                              // own error form; another window would leave it empty.
                              if (m == &erro)
                                  texto = erro.linhasExibidas().join(QLatin1Char('\n'));
                              m->close();
                          });
                 // The error form is closed by now but the reversal is still open, and F4 has to
                 // close it before the outer call can return.
                 QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : estorno,
                                 Qt::Key_F4);
             });
    EXPECT_EQ(janela, QStringLiteral("F_Erro"));
    EXPECT_TRUE(texto.contains(QStringLiteral("CTB_ONLINE000"))) << texto.toStdString();
    // Still the one row from above: the token in the text neither emptied the table nor added a
    // record to it.
    EXPECT_EQ(inconsistencias(), 1);
    EXPECT_EQ(e.presenter()->Estorno(), false);
}

// F10 with the supervisor's login; `permitido`: whether his employee row allows the second copy.
// Returns the refusal message shown (empty when none) and, in `segundaVia`, the name and title of the
// window the permitted login opened (closed again with Esc).
QString segundaVia(EstacaoFormTest& t, TF_PesagemConferenciaCarcacaDetalhe& e, bool permitido,
                   QString* segundaVia = nullptr) {
    // The permission is withdrawn before F10 is pressed, so the row is already changed when the
    // login is checked.
    if (!permitido)
        t.execAsAdministrator(QStringLiteral("update zelta_rh.funcionario set permite_impressao_2_via = 0 "
                                             "where username = 'SUPERVISOR'"));
    QString mensagem;
    // Declared outside the callback so that it outlives the login dialog. The window it waits for
    // appears only after that callback has returned.
    std::unique_ptr<testing_support::ModalDriver> depois;
    comModal([&] { tecla(e, Qt::Key_F10); },
             [&](QWidget* modal) {
                 auto* senha = qobject_cast<ui::TF_VerificaSenha*>(modal);
                 ASSERT_NE(senha, nullptr);
                 senha->Usuario->setText(QStringLiteral("SUPERVISOR"));
                 senha->Senha->setText(QStringLiteral("supervisor"));
                 // What comes once the login dialog has closed: the refusal, or the second copy.
                 depois = std::make_unique<testing_support::ModalDriver>([&](QWidget* m) {
                     if (permitido) {
                         if (segundaVia)
                             *segundaVia = m->objectName() + QLatin1Char('|') + m->windowTitle();
                         QTest::keyClick(m, Qt::Key_Escape);
                     } else {
                         mensagem = textoDaMensagem(m);
                         fechaMensagem(m);
                     }
                 });
                 // Confirming comes last, once the second driver is ready for the window that
                 // follows.
                 senha->SpeedButton2Click();
             });
    // Still null when the callback stopped early because the window was not the login dialog;
    // comModal() does not report that, the failed ASSERT_ does.
    if (depois) {
        EXPECT_TRUE(depois->ran());
        EXPECT_FALSE(depois->leftOpen());
    }
    return mensagem;
}

TEST_P(EstacaoFormTest, F10WithAPermittedUserOpensTheSecondCopyOfTheHockLabel) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    QString aberta;
    EXPECT_TRUE(segundaVia(*this, e, true, &aberta).isEmpty());
    EXPECT_EQ(aberta, QStringLiteral("F_PesagemGancheiraSegundaViaGarrao|Impressão 2ª Via Etiqueta Garrão"));
    // The permitted login opens its window without any message box beforehand.
    EXPECT_TRUE(feedback_.boxes.empty()) << feedback_.boxLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// Same key and same login as the permitted case; only the employee's permission differs, so the
// refusal depends on that and not on the password.
TEST_P(EstacaoFormTest, F10WithAUserWithoutThePermissionGivesTheRefusal) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    EXPECT_EQ(segundaVia(*this, e, false),
              QStringLiteral("Usuário sem permissão para emitir segunda via de etiqueta! "
                             "Verifique as permissões no cadastro de funcionário!"));
    EXPECT_TRUE(feedback_.boxes.empty()) << feedback_.boxLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_P(EstacaoFormTest, ThePrinterPortIsReadWhenTheStationOpensAndWrittenBackWhenItCloses) {
    const QString arquivo = pasta_.filePath(QStringLiteral("PORTIMPRESSORA.INI"));
    {
        // The inner scope destroys this QSettings before the station opens, which writes the value
        // to the file the station reads.
        QSettings ini(arquivo, QSettings::IniFormat);
        ini.setValue(QStringLiteral("F_PesagemConferenciaCarcacaDetalhe/PORTIMPRESSORA"),
                     QStringLiteral("LPT2"));
    }
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    EXPECT_EQ(e.quarteioImpressora()->cmbPortaImpressora()->currentText(), QStringLiteral("LPT2"));
    // The printer window is created along with the station and holds the port, but stays hidden.
    EXPECT_FALSE(e.quarteioImpressora()->isVisible());
    // The port is changed in the hidden window's combo, and LPT2 becomes COM3 in the file only
    // through the closing below.
    e.quarteioImpressora()->cmbPortaImpressora()->setEditText(QStringLiteral("COM3"));
    e.B_Sair()->click();
    EXPECT_FALSE(e.isVisible());
    // Opened after the station has closed, because the port is written back at that moment.
    const QSettings ini(arquivo, QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("F_PesagemConferenciaCarcacaDetalhe/PORTIMPRESSORA")).toString(),
              QStringLiteral("COM3"));
}

// Repeats each EstacaoFormTest case on both backends, so direct SQL such as the deletes and
// updates above must work on either one.
INSTANTIATE_TEST_SUITE_P(Backends, EstacaoFormTest,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);
