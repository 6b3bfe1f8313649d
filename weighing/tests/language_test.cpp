#include "weighing/tests/checklistfixture.h"
#include "weighing/tests/estacaoformfixture.h"

#include "core/datagridmodel.h"
#include "forms/datagrid.h"
#include "forms/languagedispatcher.h"
#include "guitest/modaldriver.h"
#include "testsupport/gtest_wait.h"
#include "weighing/lookupcombobox.h"
#include "weighing/tf_pesagemconferenciacarcacadetalheestorno.h"
#include "weighing/tf_quarteioimpressora.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QtTest/QTest>

// The list follows the screen language: Portuguese source texts, Spanish as language 2 and English
// as language 3, switched while the screen is open.
TEST_P(CheckListTest, ScreenTextsFollowTheSessionLanguage) {
    TF_PesagemConferenciaCarcaca& form = openList();
    ui::LanguageDispatcher dispatcher;
    struct Case {
        int language;
        QStringList texts; // caption, button, hint, labels, menu items, column titles
    };
    const Case cases[] = {
        {2,
         {"Pesaje Conferencia Faena", "&Pesaje", "Realiza pesaje", "Línea", "Fecha Movimiento", "&Localizar",
          "&Pesaje", "Cámara", "Descripción", "Fecha Faena", "Cantidad"}},
        {3,
         {"Slaughter Check Weighing", "&Weighing", "Performs weighing", "Line", "Movement Date", "&Find",
          "&Weighing", "Chamber", "Description", "Slaughter Date", "Quantity"}},
        {1,
         {"Pesagem Conferência Abate", "&Pesagem", "Realiza pesagem", "Linha", "Data Movimento", "&Localizar",
          "&Pesagem", "Câmara", "Descrição", "Data Abate", "Quantidade"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        dispatcher.setLanguage(c.language);
        const ui::DataGridModel* model = form.grdConferenciaCarcaca()->model();
        QStringList shown{
            form.windowTitle(),      form.btnPesagem()->text(),       form.btnPesagem()->toolTip(),
            form.lblLinha()->text(), form.lblDataMovimento()->text(), form.Localizar1()->text(),
            form.Pesagem1()->text()};
        for (int column = 0; column < 4; ++column)
            shown << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_EQ(shown, c.texts);
    }
    // The list's data stays as it was.
    EXPECT_EQ(gridRows().size(), 3);
}

namespace {

// Not a traceability label: refused by the station's first check.
const QString kEtiquetaX = QStringLiteral("X100000000000210");

// Runs `action` and hands the first modal window it shows to `whileOpen`, which closes it.
void comModal(const std::function<void()>& action, const std::function<void(QWidget*)>& whileOpen) {
    testing_support::ModalDriver driver(whileOpen);
    action();
    EXPECT_TRUE(driver.ran()) << "no modal window appeared";
    EXPECT_FALSE(driver.leftOpen());
}

void f1(TF_PesagemConferenciaCarcacaDetalhe& e) {
    QTest::keyClick(e.edtManualID(), Qt::Key_F1);
}

} // namespace

// The station, the reversal and the printer choice opened after the session language changed show
// their own texts, the weighing panel's captions and the presenter's messages in that language.
TEST_P(EstacaoFormTest, StationOpenedAfterALanguageSwitchShowsThatLanguage) {
    // The scale's state is read in each language after the dialogs of the case: a slow machine (the
    // sanitizer build) may take longer than the no-reading limit over them, which is another test's
    // subject, so the limit is out of the way here.
    testsupport::ScopedEnvironment semLeitura("PESAGEM_SCALE_NO_READING_MS", "600000");
    ui::LanguageDispatcher dispatcher;
    struct Case {
        int language;
        // title, reversal button, label group, printer choice title, band of the latest weighings,
        // F1 closed (presenter), F1 open (presenter), gross weight caption (presenter), closed display
        QStringList textos;
        QString balancaConectada;
        QString recusa;      // the refusal of kEtiquetaX
        QStringList estorno; // the reversal's title and OK button
    };
    const Case cases[] = {
        {2,
         {"Detalles del Pesaje Conferencia Faena", "Ctrl+F2-&E&xtorno", "Etiqueta Canal <F2>", "Impresora",
          "Pesaje Conferencia", "F1-&Abrir Pesaje", "F1-Fi&nalizar Pesaje", "Peso Bruto",
          "Pesaje Desactivado"},
         "Balanza conectada",
         "\n¡Operación no permitida! ¡La Etiqueta Leída \"X100000000000210\" no es una etiqueta de "
         "Trazabilidad válida!",
         {"Extorno Pesaje", "<F5> &OK"}},
        {3,
         {"Slaughter Check Weighing Details", "Ctrl+F2-&R&eversal", "Carcass Label <F2>", "Printer",
          "Check Weighing", "F1-&Open Weighing", "F1-E&nd Weighing", "Gross Weight", "Weighing Disabled"},
         "Scale connected",
         "\nOperation not allowed! The label read \"X100000000000210\" is not a valid traceability label!",
         {"Weighing Reversal", "<F5> &OK"}},
        {1,
         {"Detalhes da Pesagem Conferência Abate", "Ctrl+F2-&E&storno", "Etiqueta Carcaça <F2>", "Impressora",
          "Pesagem Conferência", "F1-&Abrir Pesagem", "F1-E&ncerrar Pesagem", "Peso Bruto",
          "Pesagem Desativada"},
         "Balança conectada",
         "\nOperação não permitida! A Etiqueta Lida \"X100000000000210\" não é uma etiqueta de "
         "Rastreabilidade válida!",
         {"Estorno Pesagem", "<F5> &OK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        dispatcher.setLanguage(c.language);
        TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
        QStringList shown{e.windowTitle(),
                          e.btnEstorno()->text(),
                          e.findChild<QGroupBox*>(QStringLiteral("grpEtiqueta"))->title(),
                          e.quarteioImpressora()->windowTitle(),
                          e.cxGridPesagemConfernecia()->bands().front().caption,
                          e.btnAbrirPesagem()->text()};
        f1(e);
        shown << e.btnAbrirPesagem()->text() << e.lblPesoBruto()->text();
        QString recusa;
        comModal([&] { identifica(kEtiquetaX); },
                 [&](QWidget* modal) {
                     recusa = textoDaMensagem(modal);
                     fechaMensagem(modal);
                 });
        QStringList estorno;
        comModal([&] { QTest::keyClick(e.edtManualID(), Qt::Key_F2, Qt::ControlModifier); },
                 [&](QWidget* modal) {
                     auto* dialogo = qobject_cast<TF_PesagemConferenciaCarcacaDetalheEstorno*>(modal);
                     ASSERT_NE(dialogo, nullptr);
                     estorno << dialogo->windowTitle() << dialogo->SpeedButton2()->text();
                     dialogo->SpeedButton1()->click();
                 });
        f1(e);
        shown << e.lblPesagemDesativada()->text();
        EXPECT_EQ(shown, c.textos);
        EXPECT_EQ(recusa, c.recusa);
        EXPECT_EQ(estorno, c.estorno);
        WAIT_EQ(e.lblEstadoBalanca()->text(), c.balancaConectada);
        estacao_.reset();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// A language switch while the station is open renames the form's captions and the panel's captions that
// the presenter holds, in both states of the weighing.
TEST_P(EstacaoFormTest, AnOpenStationFollowsALanguageSwitch) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    ui::LanguageDispatcher dispatcher;
    struct Step {
        int language;
        bool f1;            // F1 pressed after the switch
        QStringList textos; // title, F1 button, gross weight caption, closed display
    };
    const Step steps[] = {
        {1, true, {"Detalhes da Pesagem Conferência Abate", "F1-E&ncerrar Pesagem", "Peso Bruto", ""}},
        {3, false, {"Slaughter Check Weighing Details", "F1-E&nd Weighing", "Gross Weight", ""}},
        {3, true, {"Slaughter Check Weighing Details", "F1-&Open Weighing", "", "Weighing Disabled"}},
        {2, false, {"Detalles del Pesaje Conferencia Faena", "F1-&Abrir Pesaje", "", "Pesaje Desactivado"}},
        {2, true, {"Detalles del Pesaje Conferencia Faena", "F1-Fi&nalizar Pesaje", "Peso Bruto", ""}},
        {1, false, {"Detalhes da Pesagem Conferência Abate", "F1-E&ncerrar Pesagem", "Peso Bruto", ""}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.language);
        dispatcher.setLanguage(step.language);
        if (step.f1)
            f1(e);
        EXPECT_EQ((QStringList{e.windowTitle(), e.btnAbrirPesagem()->text(), e.lblPesoBruto()->text(),
                               e.lblPesagemDesativada()->text()}),
                  step.textos);
    }
}
