/*
 * Runs the second-copy label screen with key and mouse events over a seeded plant, once on SQLite
 * and once on PostgreSQL. A test writes PORT.INI or database rows first if it needs them, then
 * calls abre(), because the screen takes up the port when it opens. Keys go to whichever control
 * has the focus, so the order of focus changes and typing is part of each test. Confirmed labels
 * end up in etiquetas_, while the message boxes, beeps and errors checked here are read from the
 * base fixture's feedback_ and errors_.
 */
#include "weighing/tests/checklistfixture.h"

#include "db/query.h"
#include "forms/languagedispatcher.h"
#include "weighing/campodata.h"
#include "weighing/tf_pesagemgancheirasegundaviagarrao.h"
#include "weighing/tnumedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

// The seeded plant with the second-copy screen of the library's database on screen; its
// configuration folder is a temporary one, and the labels it hands to the label thread are recorded.
class SegundaViaFormTest : public CheckListTest {
  public:
    void SetUp() override {
        CheckListTest::SetUp();
        // A fatal assertion or a skip in the base SetUp only returns from that function, so its
        // outcome has to be asked for here before anything is built on it.
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(pasta_.isValid());
        // Held in a member rather than a local so that the variable stays set until TearDown,
        // through each opening of the screen in the test.
        configuracao_ =
            std::make_unique<testsupport::ScopedEnvironment>("PESAGEM_CONFIG_DIR", pasta_.path().toUtf8());
    }
    void TearDown() override {
        // The screen goes first, while the folder setting and the database it was given are still
        // there; the base fixture is taken down last.
        tela_.reset();
        configuracao_.reset();
        CheckListTest::TearDown();
    }

    TF_PesagemGancheiraSegundaViaGarrao& abre() {
        // A second call builds the new screen before the assignment destroys the old one, so a
        // reference returned by an earlier call must not be used afterwards.
        tela_ = std::make_unique<TF_PesagemGancheiraSegundaViaGarrao>(
            database(), [this](const TEtiqueta& e) { etiquetas_.push_back(e); });
        tela_->show();
        // Qt reports a focus widget only for the active window, and tecla and digita rely on it.
        // The check is not a fatal one because ASSERT_ macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(tela_.get()));
        return *tela_;
    }

    // A key pressed by the operator: it goes to the control that has the focus.
    void tecla(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* foco = QApplication::focusWidget();
        // With no focus, or with the focus in another window, the key goes to the screen itself,
        // so that Esc, for example, still reaches it.
        QTest::keyClick(foco && foco->window() == tela_.get() ? foco : tela_.get(), key, mods);
    }
    void digita(const QString& texto) {
        QWidget* foco = QApplication::focusWidget();
        // The failure ends only this helper; the test that called it goes on to its next line.
        ASSERT_NE(foco, nullptr);
        QTest::keyClicks(foco, texto);
    }

    QString iniPorta() const {
        // A new QSettings for each call, so the answer is what the file holds at that moment and
        // not what an earlier object had read.
        const QSettings ini(pasta_.filePath(QStringLiteral("PORT.INI")), QSettings::IniFormat);
        return ini.value(QStringLiteral("F_PesagemGancheiraSegundaViaGarrao/PORT")).toString();
    }
    void gravaIniPorta(const QString& porta) {
        // The destructor of the local QSettings flushes the value, so it is on disk by the time
        // the caller opens the screen.
        QSettings ini(pasta_.filePath(QStringLiteral("PORT.INI")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("F_PesagemGancheiraSegundaViaGarrao/PORT"), porta);
    }

    // Declared before the other members and so destroyed after them: the folder is removed only
    // when nothing here uses it any more.
    QTemporaryDir pasta_;
    std::unique_ptr<testsupport::ScopedEnvironment> configuracao_;
    std::unique_ptr<TF_PesagemGancheiraSegundaViaGarrao> tela_;
    // Filled by the callback given in abre(), one entry for each label handed over, in that order.
    std::vector<TEtiqueta> etiquetas_;
};

TEST_P(SegundaViaFormTest, OpensWithTheDocumentedControlsCaptionsColoursAndTabOrder) {
    TF_PesagemGancheiraSegundaViaGarrao& t = abre();
    EXPECT_EQ(t.objectName(), QStringLiteral("F_PesagemGancheiraSegundaViaGarrao"));
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Impressão 2ª Via Etiqueta Garrão"));
    EXPECT_EQ(t.size(), QSize(538, 281));
    for (const char* nome :
         {"B_Sair", "B_Confirmar", "pnlDados", "edtDataAbate", "edtSequencia", "cmbPortaImpressora",
          "pnlParametros", "chkTraserio", "chkPontaAgulha", "chkDianteiro", "chkBandaA", "chkBandaB"})
        EXPECT_NE(t.findChild<QWidget*>(QString::fromLatin1(nome)), nullptr) << nome;
    EXPECT_EQ(t.B_Confirmar()->text(), QStringLiteral("&Confirmar"));
    EXPECT_EQ(t.B_Confirmar()->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(t.B_Confirmar()->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
    EXPECT_TRUE(t.B_Confirmar()->font().bold());
    const std::pair<QCheckBox*, const char*> caixas[] = {{t.chkTraserio(), "Traseiro"},
                                                         {t.chkPontaAgulha(), "Ponta De Agulha"},
                                                         {t.chkDianteiro(), "Dianteiro"},
                                                         {t.chkBandaA(), "A"},
                                                         {t.chkBandaB(), "B"}};
    for (const auto& [caixa, texto] : caixas) {
        EXPECT_EQ(caixa->text(), QString::fromUtf8(texto));
        EXPECT_TRUE(caixa->isChecked()) << texto;
    }
    // Collected entry by entry so that one comparison covers the texts, their number and their
    // order.
    QStringList itens;
    for (int i = 0; i < t.cmbPortaImpressora()->count(); ++i)
        itens << t.cmbPortaImpressora()->itemText(i);
    EXPECT_EQ(itens, QStringList({"PRN", "TSPRN", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3"}));
    EXPECT_FALSE(t.cmbPortaImpressora()->isEditable()) << "a drop-down list";
    EXPECT_EQ(t.cmbPortaImpressora()->currentText(), QStringLiteral("PRN")) << "no PORT.INI yet";
    // The casts give the three different control classes one pointer type, without which the
    // braced list would not compile in a range for.
    for (QWidget* w : {static_cast<QWidget*>(t.edtDataAbate()), static_cast<QWidget*>(t.edtSequencia()),
                       static_cast<QWidget*>(t.cmbPortaImpressora())}) {
        EXPECT_EQ(w->palette().color(QPalette::Base), QColor(255, 255, 128)) << w->objectName().toStdString();
        EXPECT_EQ(w->font().pixelSize(), 27);
        EXPECT_TRUE(w->font().bold());
    }
    // The mask drops the vertical alignment flags, leaving the horizontal part to be compared
    // alone.
    EXPECT_EQ(t.edtSequencia()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // An empty date may still show its slashes and blanks, so both are taken out before the text
    // is tested for emptiness.
    EXPECT_TRUE(t.edtDataAbate()->text().remove(QLatin1Char('/')).trimmed().isEmpty()) << "no date yet";

    // Tab order: date, sequence, port.
    EXPECT_EQ(QApplication::focusWidget(), t.edtDataAbate());
    tecla(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), t.edtSequencia());
    tecla(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), t.cmbPortaImpressora());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_P(SegundaViaFormTest, ThePortIsReadFromAndWrittenBackToPortIniOfTheConfigurationFolder) {
    // What PORT.INI holds when the screen opens, and what the combo then shows: a port of the list,
    // a file the printer port map names (by its name or its path); a path the map does not name is
    // refused, the configuration folder's files being no place to choose where labels go.
    const QString mapeado = pasta_.filePath(QStringLiteral("etiqueta.prn"));
    // One NAME=path entry, set before any screen opens and kept to the end of the test. It is what
    // makes both "ETIQUETA" and the path of etiqueta.prn acceptable below.
    const testsupport::ScopedEnvironment mapa("PESAGEM_PRINTER_PORT_MAP", ("ETIQUETA=" + mapeado).toUtf8());
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("TSPRN"), QStringLiteral("TSPRN")},
        {QStringLiteral("COM3"), QStringLiteral("COM3")},
        {mapeado, mapeado},
        {QStringLiteral("ETIQUETA"), QStringLiteral("ETIQUETA")},
        {pasta_.filePath(QStringLiteral("outro.prn")), QStringLiteral("PRN")},
        {QStringLiteral("/dev/pts/0"), QStringLiteral("PRN")},
    };
    // Each round is a full cycle of writing the file, opening, looking at the combo, closing with
    // Esc and reading the file again.
    for (const auto& [gravado, mostrado] : casos) {
        SCOPED_TRACE(gravado.toStdString());
        gravaIniPorta(gravado);
        TF_PesagemGancheiraSegundaViaGarrao& t = abre();
        EXPECT_EQ(t.cmbPortaImpressora()->currentText(), mostrado);
        tecla(Qt::Key_Escape);
        EXPECT_FALSE(t.isVisible());
        // Closing writes what the combo shows, not what was read: "/dev/pts/0" opens as PRN, and
        // PRN then replaces it in the file.
        EXPECT_EQ(iniPorta(), mostrado);
    }
    // The operator's choice is what closing writes.
    TF_PesagemGancheiraSegundaViaGarrao& t = abre();
    t.cmbPortaImpressora()->setFocus();
    // Home goes to the first entry, PRN, and Down to the second, TSPRN. Starting from Home keeps
    // the result independent of the port left by the last case.
    tecla(Qt::Key_Home);
    tecla(Qt::Key_Down);
    EXPECT_EQ(t.cmbPortaImpressora()->currentText(), QStringLiteral("TSPRN"));
    // The loop closed the screen with Esc; the button is the other way out and must write the port
    // as well.
    t.B_Sair()->click();
    EXPECT_EQ(iniPorta(), QStringLiteral("TSPRN"));
}

// Keys typed into the empty sequence field, what it then holds, and how many beeps refused keys.
struct Digitacao {
    const char* teclas;
    const char* texto;
    double valor;
    // One beep for each refused key, so "12a3" gives 1 and an accepted minus gives none.
    int bips;
};

TEST_P(SegundaViaFormTest, TheSequenceTakesOnlyDigitsAndALeadingMinusAndBeepsAtAnythingElse) {
    // A refused key is dropped and typing goes on: in "1.5" the point beeps and the digits that
    // remain make 15, not 1.5. The minus counts only in front, so "7-" stays 7 and the second
    // minus of "--7" is refused. An empty field has the value 0.
    const Digitacao casos[] = {
        {"123", "123", 123, 0}, {"12a3", "123", 123, 1}, {"1.5", "15", 15, 1},
        {"1,5", "15", 15, 1},   {"-7", "-7", -7, 0},     {"7-", "7", 7, 1},
        {"--7", "-7", -7, 1},   {" 4", "4", 4, 1},       {"", "", 0, 0},
    };
    TF_PesagemGancheiraSegundaViaGarrao& t = abre();
    for (const Digitacao& caso : casos) {
        SCOPED_TRACE(caso.teclas);
        // The counter adds up over the whole test, so it is set back for each case.
        feedback_.beeps = 0;
        t.edtSequencia()->setFocus();
        t.edtSequencia()->clear();
        digita(QString::fromUtf8(caso.teclas));
        EXPECT_EQ(t.edtSequencia()->text(), QString::fromUtf8(caso.texto));
        EXPECT_EQ(t.edtSequencia()->value(), caso.valor);
        EXPECT_EQ(feedback_.beeps, caso.bips);
    }
    // Out of focus the value shows its thousands separators; back in, the plain digits.
    t.edtSequencia()->setFocus();
    // Text left by the last case would otherwise stand in front of the new digits.
    t.edtSequencia()->clear();
    digita(QStringLiteral("12345"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(t.edtSequencia()->text(), QStringLiteral("12,345"));
    EXPECT_EQ(t.edtSequencia()->value(), 12345);
    tecla(Qt::Key_Backtab);
    EXPECT_EQ(t.edtSequencia()->text(), QStringLiteral("12345"));
}

TEST_P(SegundaViaFormTest, TypedInputsAndBoxesReachTheLabelThreadOfATemplateLayout) {
    // Layout 900 returns fixed values, ORIGEM 1 and BANDA 'B', which match the two boxes still
    // ticked when the test confirms. The doubled quotes are the SQL escape for a quote inside the
    // stored statement.
    execAsAdministrator(QStringLiteral(
        "insert into zelta_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout) values "
        "(900, 'GARRAO ZPL', 'select r.cracha, 1 as ORIGEM, ''B'' as BANDA from zelta_pec.registro_abate r "
        "where r.id_carcaca_pesagem = :ID_CARCACA_PESAGEM', 1, 1)"));
    // Makes 900 the classification layout of company 1 and asks for two labels; both numbers are
    // expected again in the recorded label.
    execAsAdministrator(QStringLiteral(
        "update zelta_pec.parametros set layout_etiqueta_classificacao = 900, quantidade_etiquetas = 2 "
        "where codigo_empresa = 1"));
    gravaIniPorta(QStringLiteral("LPT2"));
    TF_PesagemGancheiraSegundaViaGarrao& t = abre();
    // Puts the cursor at the start of the date, so that the eight digits fill day, month and year
    // in order without typed slashes.
    tecla(Qt::Key_Home);
    const QDate hoje = QDate::currentDate();
    digita(hoje.toString(QStringLiteral("ddMMyyyy")));
    EXPECT_EQ(t.edtDataAbate()->date(), hoje);
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), t.edtSequencia()) << "Enter moves on";
    digita(QStringLiteral("1"));
    // All five boxes start ticked; Space on these three leaves only the hindquarter and side B.
    for (QCheckBox* c : {t.chkPontaAgulha(), t.chkDianteiro(), t.chkBandaA()}) {
        c->setFocus();
        tecla(Qt::Key_Space);
        EXPECT_FALSE(c->isChecked());
    }
    QTest::mouseClick(t.B_Confirmar(), Qt::LeftButton);
    // Fatal, because the first element is read straight after; the message lists the boxes and
    // errors that would explain a missing label.
    ASSERT_EQ(etiquetas_.size(), 1u) << feedback_.boxLines().join(QLatin1Char('\n')).toStdString()
                                     << errors_.join('\n').toStdString();
    const TEtiqueta& e = etiquetas_[0];
    EXPECT_EQ(e.portaImpressora, QStringLiteral("LPT2"));
    EXPECT_EQ(e.qtdEtiquetas, 2);
    EXPECT_EQ(e.idLayoutImpressao, 900.0);
    EXPECT_EQ(e.cracha, QStringLiteral("BR0005"));
    // Compared as literal text, including the two blanks between BANDA and IN.
    EXPECT_TRUE(e.sqlFixaImpressao.contains(QStringLiteral("ORIGEM IN (1)")) &&
                e.sqlFixaImpressao.contains(QStringLiteral("BANDA  IN ('B')")))
        << "the cut and side filter of this confirmation: " << e.sqlFixaImpressao.toStdString();
    // The same choice is also stored in the table: key 1 has the cut in numero, key 2 the side in
    // caracter. Ordering by key makes row 0 the cut and row 1 the side, and a count of exactly two
    // shows that no unticked value was stored.
    db::Query filtro(
        database().connection(),
        QStringLiteral("select chave, numero, caracter from zelta.clausula_in where chave in (1, 2) "
                       "order by chave"));
    filtro.open();
    ASSERT_EQ(filtro.rowCount(), 2);
    EXPECT_EQ(filtro.result().at(0, 1).toInt(), 1);
    EXPECT_EQ(filtro.result().at(1, 2).toString(), QStringLiteral("B"));
    EXPECT_TRUE(feedback_.boxes.empty()) << feedback_.boxLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(t.isVisible()) << "the screen stays for another print";
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_P(SegundaViaFormTest, AnIncompleteDateIsNoDate) {
    TF_PesagemGancheiraSegundaViaGarrao& t = abre();
    tecla(Qt::Key_Home);
    // Day and month only, with the year left blank. The sequence is filled in next, so that the
    // date is the one input lacking.
    digita(QStringLiteral("3112"));
    t.edtSequencia()->setFocus();
    digita(QStringLiteral("1"));
    QTest::mouseClick(t.B_Confirmar(), Qt::LeftButton);
    // The whole list is compared, so a second box would fail the test too. A line holds the kind
    // of box, its title and its text, parted by bars.
    EXPECT_EQ(
        feedback_.boxLines(),
        QStringList{QStringLiteral("information|..::Informação::..|ATENÇÃO! É necessário informar a Data do "
                                   "Abate. Por favor verifique.")});
    EXPECT_TRUE(etiquetas_.empty());
}

TEST_P(SegundaViaFormTest, ScreenTextsFollowTheSessionLanguage) {
    // Opened once, before any language is set: the texts have to change on a screen that is
    // already showing.
    TF_PesagemGancheiraSegundaViaGarrao& t = abre();
    ui::LanguageDispatcher dispatcher;
    // Language 1 comes last, so the test also covers the way back and ends with the Portuguese
    // texts.
    const std::pair<int, QStringList> casos[] = {
        {2, {"Impresión 2ª Vía Etiqueta Garrón", "&Confirmar", "Trasero", "Punta De Aguja", "Delantero"}},
        {3, {"Hock Label Second Copy Printing", "&Confirm", "Hindquarter", "Short Plate", "Forequarter"}},
        {1, {"Impressão 2ª Via Etiqueta Garrão", "&Confirmar", "Traseiro", "Ponta De Agulha", "Dianteiro"}},
    };
    for (const auto& [idioma, textos] : casos) {
        SCOPED_TRACE(idioma);
        dispatcher.setLanguage(idioma);
        EXPECT_EQ(QStringList({t.windowTitle(), t.B_Confirmar()->text(), t.chkTraserio()->text(),
                               t.chkPontaAgulha()->text(), t.chkDianteiro()->text()}),
                  textos);
    }
}

// Picture of the screen with its inputs filled, for the documentation: written to
// $PESAGEM_SCREENSHOT_DIR/tf_pesagemgancheirasegundaviagarrao.png when that is set (docs/screens of
// the source tree), else to a temporary folder.
TEST_P(SegundaViaFormTest, ScreenshotWithItsInputsFilled) {
    // The picture is taken on one backend; the PostgreSQL run ends here as skipped.
    if (GetParam() != db::Backend::SQLite)
        GTEST_SKIP() << "one picture is enough";
    gravaIniPorta(QStringLiteral("LPT1"));
    TF_PesagemGancheiraSegundaViaGarrao& t = abre();
    tecla(Qt::Key_Home);
    digita(QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
    tecla(Qt::Key_Return);
    digita(QStringLiteral("1"));
    tecla(Qt::Key_Return);
    t.chkBandaA()->setChecked(false);
    const QPixmap picture = t.grab();
    // Must live to the end of the test, since the saved picture is read back from this folder when
    // the variable is not set.
    QTemporaryDir temporary;
    const QString folder = qEnvironmentVariableIsSet("PESAGEM_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("PESAGEM_SCREENSHOT_DIR")
                               : temporary.path();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("tf_pesagemgancheirasegundaviagarrao.png"));
    ASSERT_TRUE(picture.save(path, "PNG"));
    // The grabbed picture is in device pixels and the form's size is not: at a ratio of 2, a form
    // of 538 by 281 gives 1076 by 562.
    EXPECT_EQ(QImage(path).size(), t.size() * t.devicePixelRatio());
}

INSTANTIATE_TEST_SUITE_P(Backends, SegundaViaFormTest,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
