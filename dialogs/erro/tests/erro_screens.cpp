// Writes pictures of the error form with a translated two-line message, of the inconsistency screen,
// of its report's preview and of the report's first page (offscreen, on a fresh SQLite plant) into
// the folder given as first argument.
#include "db/query.h"
#include "erro/tf_erro.h"
#include "erro/tf_processarcontabilizacaoinconsistencia.h"
#include "session/database.h"
#include "testsupport/plant_fixture.h"

#include <QProcess>
#include <QTest>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    // QApplication chooses its platform plugin while it is constructed, so the variable has to be
    // set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    // Exit code 2 means the folder could not be created; 1 is used for the failures further down.
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        return 2;
    testsupport::Plant plant(db::Backend::SQLite);
    auto host = plant.openAsOperator();
    Database database;
    database.setHandle(db::Backend::SQLite, host->nativeHandle());
    ui::TF_Erro form([&database]() -> Database& { return database; });
    bool ok = false;
    QTimer timer;
    timer.setInterval(20);
    // The timer fires from an event loop, so it can act while Translate is showing the form. It
    // has to be started before that call, and it polls until the form is visible.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!form.isVisible())
            return;
        // Stopped before the picture is taken, so no later tick can repeat the work.
        timer.stop();
        const QString path = folder.filePath(QStringLiteral("tf_erro.png"));
        ok = form.grab().save(path, "PNG");
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
        form.accept();
    });
    timer.start();
    form.Translate(QStringLiteral("UNIQUE constraint failed: carcaca_pesagem_conferencia.id_registro_abate"));

    // The inconsistency screen and the first page of its report, with the seed's pending
    // inconsistencies recorded and one description longer than the grid shows.
    db::Query(database.connection(),
              QStringLiteral("SELECT zelta_fis__pkg_inconsistencia_contabil__grava_inconsistencia()"))
        .exec();
    // Appends to the text already recorded, so it has to run after the rows have been written and
    // before the screen reads them.
    db::Query(
        database.connection(),
        QStringLiteral(
            "update zelta_fis.inconsistencia_contabilizacao set descricao_erro = descricao_erro || "
            "' O lançamento foi recusado porque a conta de contrapartida está bloqueada para o período "
            "contábil corrente; verifique o plano de contas, o centro de custo da linha de produção e o "
            "histórico padrão antes de contabilizar o documento novamente.' where chave = 1001"))
        .exec();
    ui::TF_ProcessarContabilizacaoInconsistencia relatorio(database);
    relatorio.show();
    if (!QTest::qWaitForWindowExposed(&relatorio))
        return 1;
    const QString tela = folder.filePath(QStringLiteral("tf_processarcontabilizacaoinconsistencia.png"));
    const bool telaOk = relatorio.grab().save(tela, "PNG");
    std::printf("%s %s\n", telaOk ? "wrote" : "FAILED", qPrintable(tela));
    // The report's preview on screen, its first page laid out.
    bool visualizacaoOk = false;
    QTimer visualizacao;
    visualizacao.setInterval(20);
    QObject::connect(&visualizacao, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        auto* paginas = modal->findChild<QPrintPreviewWidget*>();
        // The preview window can be visible before its pages are laid out; a count of zero means
        // trying again at the next tick.
        if (!paginas || paginas->pageCount() == 0)
            return;
        visualizacao.stop();
        const QString path = folder.filePath(QStringLiteral("relatorio_inconsistencias_visualizacao.png"));
        visualizacaoOk = modal->grab().save(path, "PNG");
        std::printf("%s %s\n", visualizacaoOk ? "wrote" : "FAILED", qPrintable(path));
        // Closes the preview, so that the imprimeRelatorio call below can return and the program
        // goes on.
        modal->reject();
    });
    visualizacao.start();
    relatorio.imprimeRelatorio();

    const QString pdf = folder.filePath(QStringLiteral("relatorio_inconsistencias.pdf"));
    relatorio.gravaPdf(pdf);
    // -singlefile converts one page and adds only ".png" to the name given, with no page number.
    // At 60 dpi an A4 page becomes about 496 by 702 pixels. A converter that cannot be started
    // gives a negative result, which counts as a failure like any other nonzero value.
    const int pdftoppm = QProcess::execute(QStringLiteral("pdftoppm"),
                                           {QStringLiteral("-png"), QStringLiteral("-r"),
                                            QStringLiteral("60"), QStringLiteral("-singlefile"), pdf,
                                            folder.filePath(QStringLiteral("relatorio_inconsistencias"))});
    // The PDF is only the source of the picture, so it does not stay in the folder.
    QFile::remove(pdf);
    std::printf("%s %s\n", pdftoppm == 0 ? "wrote" : "FAILED",
                qPrintable(folder.filePath(QStringLiteral("relatorio_inconsistencias.png"))));
    // ok and visualizacaoOk start as false, so a window whose timer never reached it also makes
    // the run fail.
    return ok && telaOk && visualizacaoOk && pdftoppm == 0 ? 0 : 1;
}
