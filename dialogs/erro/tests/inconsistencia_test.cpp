/*
 * Checks the inconsistency screen and its report from the database row to the finished page, on
 * both database backends. The tests write rows through the administrator's connection, then open
 * the form, which has its rows once constructed. Reports are written as PDF and read back with the
 * external pdftotext program, either as plain text or as words with their positions. Where a modal
 * window is involved, a ModalDriver is set up before the call that opens it, because that call
 * does not return until the window is closed.
 */
#include "erro/tests/erroplant.h"
#include "erro/tf_erro.h"
#include "erro/tf_processarcontabilizacaoinconsistencia.h"
#include "testsupport/time_zone.h"

#include "core/errorhandler.h"
#include "forms/datagrid.h"
#include "forms/languagedispatcher.h"
#include "guitest/modaldriver.h"
#include "testsupport/gtest_wait.h"

#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using db::Backend;
using testing_support::ModalDriver;

class Inconsistencia : public ErroPlant {
  protected:
    // A recorded inconsistency with a description of 300 characters.
    QString gravaLonga() {
        // Each word with its space takes 11 characters, so the loop stops at 28 words, or 308
        // characters. Cutting at 299 leaves 27 whole words plus "pa", and the Z makes the last
        // word "paZ". It lies beyond the grid's 250 characters, so finding it proves that the full
        // text was printed.
        QString longa;
        for (int i = 0; longa.size() < 300; ++i)
            longa += QStringLiteral("palavra%1 ").arg(i, 3, 10, QLatin1Char('0'));
        longa = longa.left(299) + QLatin1Char('Z');
        db::Query(*admin_,
                  QStringLiteral(
                      "insert into zelta_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, "
                      "especie, documento, descricao_erro) values (1, :data, 77, 'NOTA', 'NF 1', :d)"))
            .bind(u"data", QDateTime(QDate(2024, 3, 5), QTime(0, 0)))
            .bind(u"d", longa)
            .exec();
        return longa;
    }
    // One inconsistency with the texts given.
    void grava(const QString& especie, const QString& documento, const QString& descricao) {
        db::Query(*admin_,
                  QStringLiteral(
                      "insert into zelta_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, "
                      "especie, documento, descricao_erro) values (1, :data, 78, :e, :doc, :d)"))
            .bind(u"data", QDateTime(QDate(2024, 3, 6), QTime(0, 0)))
            .bind(u"e", especie)
            .bind(u"doc", documento)
            .bind(u"d", descricao)
            .exec();
    }
    // Words of a PDF page by page, with their boxes in millimetres from the page's upper left corner.
    struct Palavra {
        QString texto;
        QRectF caixa;
    };
    // The outer vector has one entry per page, even for a page without words, so its size is the
    // page count.
    static std::vector<std::vector<Palavra>> palavrasDoPdf(const QString& arquivo) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), arquivo, QStringLiteral("-")});
        // There is no check here that the program ran. If it is not installed, the output is
        // empty, the result has no pages, and the caller's assertions fail instead.
        p.waitForFinished(30000);
        const QString html = QString::fromUtf8(p.readAllStandardOutput());
        std::vector<std::vector<Palavra>> paginas;
        // A page element spans several lines, so the dot has to match line breaks too. The lazy
        // quantifier stops at the first closing tag; a greedy one would merge all pages into one.
        const QRegularExpression pagina(QStringLiteral("<page [^>]*>(.*?)</page>"),
                                        QRegularExpression::DotMatchesEverythingOption);
        // The groups are left, top, right and bottom, in that order, followed by the text; the
        // rectangle below relies on it.
        const QRegularExpression palavra(QStringLiteral(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
        // pdftotext gives positions in points, 72 to the inch. A page width of 595 points becomes
        // 595 * 25.4 / 72 = 209.9 mm.
        constexpr double mm = 25.4 / 72.0;
        for (auto pg = pagina.globalMatch(html); pg.hasNext();) {
            const QString conteudo = pg.next().captured(1);
            std::vector<Palavra> palavras;
            for (auto w = palavra.globalMatch(conteudo); w.hasNext();) {
                const auto m = w.next();
                QString texto = m.captured(5);
                // The ampersand is restored last. Done first, a literal "&lt;" in the report,
                // which arrives as "&amp;lt;", would wrongly end up as "<".
                texto.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                    .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                    .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
                palavras.push_back(
                    {texto, QRectF(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                                   QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm))});
            }
            paginas.push_back(std::move(palavras));
        }
        return paginas;
    }
    static QString textoDoPdf(const QString& arquivo) {
        QProcess p;
        // -layout keeps texts of the same height on one output line, and a form feed closes each
        // page, which lets callers split the result by page.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

// The grid cuts the description at 250 characters; the PDF holds the title, the heading's company
// ("<Todas>" for a session without one) and period, the description in full and the page numbers.
TEST_P(Inconsistencia, GradeERelatorioPdf) {
    const QString longa = gravaLonga();
    // The period is the day the form opens: the date before or after its opening (across midnight).
    const QString antes = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    ui::TF_ProcessarContabilizacaoInconsistencia form(*database_);
    const QString depois = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    ASSERT_EQ(form.linhas(), 1);
    EXPECT_EQ(form.sEmpresaContabil, QStringLiteral("<Todas>"));
    EXPECT_TRUE(form.sPeriodoContabil == antes + QStringLiteral(" a ") + antes ||
                form.sPeriodoContabil == depois + QStringLiteral(" a ") + depois)
        << form.sPeriodoContabil.toStdString();
    auto* modelo = form.grdInconsistencia->view()->model();
    // Compared for equality, so neither a longer nor a shorter cut passes.
    EXPECT_EQ(modelo->index(0, 5).data().toString(), longa.left(250));
    EXPECT_EQ(modelo->index(0, 1).data().toString(), QStringLiteral("05/03/2024"));
    EXPECT_TRUE(form.grdInconsistencia->isFooterVisible());
    EXPECT_EQ(form.grdInconsistencia->footerText(0), QStringLiteral("Total:1"));

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("relatorio.pdf"));
    EXPECT_EQ(form.gravaPdf(pdf), 1);
    const QString texto = textoDoPdf(pdf);
    // Line breaks and runs of blanks become single spaces, so the wrapping of the description does
    // not disturb the search below.
    QString corrido = texto.simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("Relação Inconsistências Contabilização")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Empresa:")));
    EXPECT_TRUE(texto.contains(QStringLiteral("<Todas>")));
    EXPECT_TRUE(texto.contains(form.sPeriodoContabil)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Pag.:")));
    // Every word of the description, its last one included, in order.
    const QStringList palavras = longa.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qsizetype desde = 0;
    for (const QString& palavra : palavras) {
        const qsizetype onde = corrido.indexOf(palavra, desde);
        ASSERT_GE(onde, 0) << palavra.toStdString() << "\n" << texto.toStdString();
        // The next search starts behind the word just found, so words that are present but out of
        // order fail as well.
        desde = onde + palavra.size();
    }
}

// Dates are wall-clock values: an inconsistency dated on a midnight the process's zone skips shows
// that date in the grid and in the report (UTC as the control).
TEST_P(Inconsistencia, DataNumFusoQuePulaAMeiaNoite) {
    for (const testsupport::GapZone& zona : testsupport::gapZones()) {
        SCOPED_TRACE(zona.label);
        const testsupport::ScopedTimeZone fuso(zona.zone);
        // The table is emptied in each round, since the round expects exactly one row in the form.
        db::Query(*admin_, QStringLiteral("delete from zelta_fis.inconsistencia_contabilizacao")).exec();
        // The date is bound as text. A QDateTime for this midnight in the process's zone would
        // name a time that does not exist there and could be shifted before it reached the
        // database.
        db::Query(*admin_,
                  QStringLiteral(
                      "insert into zelta_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, "
                      "especie, documento, descricao_erro) values (1, :data, 77, 'NOTA', 'NF 1', 'SALTO')"))
            .bind(u"data", zona.gapDay.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"))
            .exec();
        const QString dia = zona.gapDay.toString(QStringLiteral("dd/MM/yyyy"));
        ui::TF_ProcessarContabilizacaoInconsistencia form(*database_);
        ASSERT_EQ(form.linhas(), 1);
        EXPECT_EQ(form.grdInconsistencia->view()->model()->index(0, 1).data().toString(), dia);
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("relatorio.pdf"));
        EXPECT_EQ(form.gravaPdf(pdf), 1);
        const QString texto = textoDoPdf(pdf);
        EXPECT_TRUE(texto.contains(dia + QStringLiteral(" ")) && texto.contains(QStringLiteral("SALTO")))
            << texto.toStdString();
    }
}

// Many rows run over pages: each page carries its number.
TEST_P(Inconsistencia, PaginasNumeradas) {
    // A page has 228.5 mm for rows, so fourteen of them need a second page as soon as each is
    // taller than about 16.3 mm.
    for (int i = 0; i < 14; ++i)
        gravaLonga();
    ui::TF_ProcessarContabilizacaoInconsistencia form(*database_);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("relatorio.pdf"));
    const int paginas = form.gravaPdf(pdf);
    ASSERT_GE(paginas, 2);
    const QString texto = textoDoPdf(pdf);
    // The form feed after the last page would leave an empty part at the end, which is skipped.
    const QStringList porPagina = texto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // Fatal on purpose: the loop below indexes porPagina by page number and must not run past its
    // end.
    ASSERT_GE(porPagina.size(), paginas);
    for (int p = 0; p < paginas; ++p) {
        // The word boundary after the number keeps page 1 from being satisfied by a printed 10 or
        // 12.
        EXPECT_TRUE(porPagina[p].contains(QRegularExpression(QStringLiteral("Pag\\.:\\s+%1\\b").arg(p + 1))))
            << porPagina[p].toStdString();
        EXPECT_TRUE(porPagina[p].contains(QStringLiteral("Relação Inconsistências Contabilização")));
    }
}

// The report's default output is the preview on screen: it lays out as many pages as the PDF of the
// same rows has, drawn by the same code.
TEST_P(Inconsistencia, VisualizacaoComAsPaginasDoPdf) {
    struct Caso {
        const char* nome;
        int linhasLongas;
    };
    const Caso casos[] = {{"UmaPagina", 1}, {"VariasPaginas", 14}};
    int gravadas = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Rows accumulate over the cases, as the table is not emptied between them: the first case
        // writes one row and the second adds thirteen to reach fourteen.
        for (; gravadas < caso.linhasLongas; ++gravadas)
            gravaLonga();
        ui::TF_ProcessarContabilizacaoInconsistencia form(*database_);
        QTemporaryDir pasta;
        const int paginasPdf = form.gravaPdf(pasta.filePath(QStringLiteral("relatorio.pdf")));
        ASSERT_GE(paginasPdf, 1);
        // Stays at -1 if the driver never gets as far as counting, which cannot be mistaken for a
        // real page count.
        int paginasNaTela = -1;
        QString titulo;
        ModalDriver visualizacao([&](QWidget* modal) {
            ASSERT_NE(qobject_cast<QPrintPreviewDialog*>(modal), nullptr) << modal->metaObject()->className();
            titulo = modal->windowTitle();
            auto* paginas = modal->findChild<QPrintPreviewWidget*>();
            ASSERT_NE(paginas, nullptr);
            // The preview lays out its pages after it opens, so the count can still be zero at
            // first.
            WAIT_TRUE(paginas->pageCount() > 0);
            paginasNaTela = paginas->pageCount();
            // imprimeRelatorio returns only after the preview is closed.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        // Nothing has set the output on this new form, so this checks its default.
        EXPECT_EQ(form.saidaRelatorio, ui::TF_ProcessarContabilizacaoInconsistencia::SaidaRelatorio::Tela);
        form.imprimeRelatorio();
        ASSERT_TRUE(visualizacao.ran());
        EXPECT_FALSE(visualizacao.leftOpen());
        EXPECT_EQ(paginasNaTela, paginasPdf);
        EXPECT_EQ(titulo, QStringLiteral("Relação Inconsistências Contabilização"));
        // Makes sure the second case really covers several pages; otherwise equal counts of one
        // would pass unnoticed.
        if (caso.linhasLongas > 1) {
            EXPECT_GE(paginasNaTela, 2);
        }
    }
}

// "&Imprime" sets the output to the printer and prints through the print dialog: the operator picks
// the printer (here the print to a PDF file, the last entry on every machine; "printers" and
// "filename" are the print dialog's own widgets) and the pages are those of the report's PDF.
TEST_P(Inconsistencia, ImprimeAtravesDoDialogoDeImpressao) {
    for (int i = 0; i < 14; ++i)
        gravaLonga();
    ui::TF_ProcessarContabilizacaoInconsistencia form(*database_);
    QTemporaryDir pasta;
    const int paginasPdf = form.gravaPdf(pasta.filePath(QStringLiteral("relatorio.pdf")));
    const QString impresso = pasta.filePath(QStringLiteral("impresso.pdf"));
    ModalDriver impressao([&](QWidget* modal) {
        ASSERT_NE(qobject_cast<QPrintDialog*>(modal), nullptr) << modal->metaObject()->className();
        auto* impressoras = modal->findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(impressoras, nullptr);
        impressoras->setFocus();
        // End selects the last printer of the list, whatever printers the machine has.
        QTest::keyClick(impressoras, Qt::Key_End);
        auto* arquivo = modal->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(arquivo, nullptr);
        // The file name can be edited only when the output goes to a file, so this confirms that
        // the right entry was picked before anything is typed.
        ASSERT_TRUE(arquivo->isEnabled()) << impressoras->currentText().toStdString();
        arquivo->setFocus();
        // The dialog proposes a name of its own; selecting it lets the typed path replace it
        // instead of being added to it.
        arquivo->selectAll();
        QTest::keyClicks(arquivo, impresso);
        // Return in the file name field accepts the dialog and starts the printing.
        QTest::keyClick(arquivo, Qt::Key_Return);
    });
    // The click runs the whole operation, dialog included, so everything after it sees the
    // finished result.
    QTest::mouseClick(form.B_Imprime, Qt::LeftButton);
    ASSERT_TRUE(impressao.ran());
    EXPECT_FALSE(impressao.leftOpen());
    EXPECT_EQ(form.saidaRelatorio, ui::TF_ProcessarContabilizacaoInconsistencia::SaidaRelatorio::Impressora);
    ASSERT_TRUE(QFileInfo::exists(impresso));
    const QString texto = textoDoPdf(impresso);
    const QStringList porPagina = texto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // The page count has to agree with the direct PDF although the printer brings its own
    // resolution, because the report is laid out in millimetres.
    EXPECT_EQ(porPagina.size(), paginasPdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Relação Inconsistências Contabilização")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("palavra000")));
}

// Geometry of the printed report (millimetres from the page's edge; the bands start at the 6.35 mm
// margins): the title ends at 196.85 in the band, a description taller than a page goes on over the
// next pages and stays above the footer's rule, the species and the document stay in their columns.
TEST_P(Inconsistencia, GeometriaDoRelatorio) {
    db::Query(*admin_, QStringLiteral("delete from zelta_fis.inconsistencia_contabilizacao")).exec();
    // 430 words in lines of eight (each wider than the column): more lines than a page holds, in
    // the column's 4000 characters.
    QStringList palavras;
    QString texto;
    // Each word has eight characters and one separator, so the text is 430 * 9 = 3870 characters
    // long. It forms 53 lines of eight words and one of six; with the full ones wrapping, that
    // makes at least 107 printed lines. The numbers make each word unique, which the final
    // comparison needs.
    for (int i = 0; i < 430; ++i) {
        palavras << QStringLiteral("termo%1").arg(i, 3, 10, QLatin1Char('0'));
        texto += palavras.last() + QLatin1Char(i % 8 == 7 ? '\n' : ' ');
    }
    // Both texts are longer than their columns, so the report has to cut them.
    grava(QStringLiteral("NOTA FISCAL DE ENTRADA DE GADO BOVINO EM PÉ"),
          QStringLiteral("NF 000123456 SÉRIE 1 LOTE 77"), texto);
    ui::TF_ProcessarContabilizacaoInconsistencia form(*database_);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("relatorio.pdf"));
    const int paginas = form.gravaPdf(pdf);
    ASSERT_GE(paginas, 2);
    const auto porPagina = palavrasDoPdf(pdf);
    ASSERT_EQ(static_cast<int>(porPagina.size()), paginas);
    constexpr double margem = 6.35;
    // Measured from the page's upper edge this gives 272.95 mm, the same as the 6.35 mm margin
    // plus the 266.6 mm at which the report stops its rows.
    const double regraDoRodape = 297.0 - 19.05 - 5.0;
    QStringList descricao;
    for (int p = 0; p < paginas; ++p) {
        SCOPED_TRACE(p);
        bool titulo = false;
        for (const Palavra& w : porPagina[static_cast<size_t>(p)]) {
            // This is the last word of the title, so its right edge is the title's right edge. The
            // height limit restricts the match to the upper part of the page.
            if (w.texto == QStringLiteral("Contabilização") && w.caixa.top() < margem + 20) {
                titulo = true;
                EXPECT_NEAR(w.caixa.right(), margem + 196.85, 1.0) << "the title ends at 196.85 in the band";
            }
            if (w.texto.startsWith(QStringLiteral("termo"))) {
                descricao << w.texto;
                EXPECT_LE(w.caixa.bottom(), regraDoRodape + 0.2) << w.texto.toStdString();
                // Continuation pages repeat the heading, so a description that goes on there must
                // start below it as on the first page.
                EXPECT_GE(w.caixa.top(), margem + 38.1 - 0.5) << w.texto.toStdString();
            }
            // The row starts 38.1 mm below the margin; this narrow strip catches the words of its
            // first line only.
            if (p == 0 && w.caixa.top() > margem + 38.1 && w.caixa.top() < margem + 42.5) {
                // Words are assigned to a column by their left edge, so one that begins in the
                // column and runs out of it is caught by its right edge. The species may reach
                // 49.2 + 36.0 = 85.2 mm.
                if (w.caixa.left() >= margem + 49.0 && w.caixa.left() < margem + 86.0) {
                    EXPECT_LE(w.caixa.right(), margem + 49.2 + 36.0 + 0.3)
                        << "species: " << w.texto.toStdString();
                }
                // The document column ends at 86.5 + 20.6 = 107.1 mm, before the description at
                // 108.0.
                if (w.caixa.left() >= margem + 86.0 && w.caixa.left() < margem + 107.5) {
                    EXPECT_LE(w.caixa.right(), margem + 86.5 + 20.6 + 0.3)
                        << "document: " << w.texto.toStdString();
                }
            }
        }
        EXPECT_TRUE(titulo);
    }
    // Comparing the whole lists reveals words lost, repeated or swapped at a page break, which a
    // search for single words could miss.
    EXPECT_EQ(descricao, palavras) << "every word of the description once, in order";
}

// The report's own texts follow the screen language.
TEST_P(Inconsistencia, TextosDoRelatorioNoIdiomaDaSessao) {
    struct Caso {
        int idioma;
        QStringList textos;
    };
    // Portuguese comes last, so the test also covers the way back from a translation.
    const Caso casos[] = {
        {2, {"Relación de inconsistencias de contabilización", "Fecha", "Clave", "Emisión:", "Pág.:"}},
        {3, {"Accounting inconsistencies report", "Company:", "Period:", "Kind", "Issued:", "Page:"}},
        {1, {"Relação Inconsistências Contabilização", "Período:", "Espécie", "Emissão:", "Pag.:"}},
    };
    ui::LanguageDispatcher idiomas;
    // One form serves all the languages: the report looks up its texts at each drawing, so a
    // change of language needs no new form.
    ui::TF_ProcessarContabilizacaoInconsistencia form(*database_);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.idioma);
        idiomas.setLanguage(caso.idioma);
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("relatorio.pdf"));
        form.gravaPdf(pdf);
        const QString texto = textoDoPdf(pdf);
        for (const QString& t : caso.textos)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    }
}

// The accounting path of the error form with its own report: shown with rows, the table emptied.
TEST_P(Inconsistencia, ErroContabilMostraORelatorio) {
    ui::TF_Erro erro([this]() -> Database& { return *database_; });
    int linhas = -1;
    ModalDriver driver([&](QWidget* modal) {
        auto* relatorio = qobject_cast<ui::TF_ProcessarContabilizacaoInconsistencia*>(modal);
        ASSERT_NE(relatorio, nullptr) << modal->objectName().toStdString();
        // Read while the window is still open, because the table is expected to be empty once the
        // error has been handled.
        linhas = relatorio->linhas();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    // Within this scope, reportException passes its message to the error form's Translate, the
    // path under test.
    const ui::ScopedErrorHandler handler([&erro](const QString& m) { erro.Translate(m); });
    ui::reportException(erroDoServidor(QStringLiteral("ORA-20001: CTB_ONLINE")));
    ASSERT_TRUE(driver.ran());
    EXPECT_FALSE(driver.leftOpen());
    // The test inserts no rows itself, so these three were recorded by the error path while it
    // handled the message.
    EXPECT_EQ(linhas, 3);
    EXPECT_EQ(inconsistencias(), 0);
}

// Runs each test of the suite once per backend.
INSTANTIATE_TEST_SUITE_P(Backends, Inconsistencia, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
