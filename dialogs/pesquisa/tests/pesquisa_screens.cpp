// Writes pictures of the four search dialogs and of the second one's pop-up menu (offscreen, on a
// fresh SQLite plant) into the folder given as first argument.
#include "core/testing/recordingfeedback.h"
#include "db/query.h"
#include "pesquisa/tf_pesquisaglobal.h"
#include "pesquisa/tf_pesquisaglobal5.h"
#include "pesquisa/tf_pesquisaglobal5report.h"
#include "session/database.h"
#include "testsupport/plant_fixture.h"

#include "forms/datagrid.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>

namespace {

// Runs `open` (a modal Open); once its dialog is shown, `prepare` acts on it, the picture is taken
// and the dialog is cancelled.
bool shoot(const QDir& folder, const char* file, QDialog& dialog, const std::function<void()>& prepare,
           const std::function<void()>& open) {
    bool ok = false;
    QTimer timer;
    timer.setInterval(20);
    // The call to open blocks in the dialog's modal loop, so the work is done from inside that
    // loop by a polling timer. Capturing by reference holds because the timer is a local and dies
    // with this call.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!dialog.isVisible())
            return;
        // Stopped before the waits below: qWait processes events, so a timer still running would
        // enter this handler again every 20 ms.
        timer.stop();
        QTest::qWait(50);
        prepare();
        // Gives the events and repaints caused by prepare time to finish before the grab.
        QTest::qWait(50);
        const QString path = folder.filePath(QLatin1String(file));
        ok = dialog.grab().save(path, "PNG");
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
        // Ends the modal loop even when saving failed; without it open would not return.
        dialog.reject();
    });
    // Has to run before open, which does not come back until the dialog closes.
    timer.start();
    open();
    // Still false if the dialog was never seen visible, so a missing picture counts as a failure.
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so the variable must be set
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    // Exit code 2 means the folder could not be created; 1 is kept for a picture that failed.
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        return 2;
    testing_support::RecordingFeedback silent;
    ui::ScopedFeedback scope(silent);
    testsupport::Plant plant(db::Backend::SQLite);
    auto host = plant.openAsOperator();
    auto admin = plant.open();
    Database database;
    // The dialogs query through the handle that host opened. host is declared earlier and
    // therefore outlives database.
    database.setHandle(db::Backend::SQLite, host->nativeHandle());
    const auto banco = [&database]() -> Database& { return database; };
    const QString camaras = QStringLiteral(
        "select codigo_camara CODIGO, descricao DESCRICAO, capacidade_cabecas CAPACIDADE from zelta_mat.camara");
    bool ok = true;

    ui::TF_PesquisaGlobal d1(banco);
    d1.WordSearch = true;
    d1.setSql(camaras + QStringLiteral(" where upper(descricao) like :WordSearch"));
    // Unlike &&, &= still calls shoot after an earlier failure, so one bad picture does not stop
    // the rest.
    ok &= shoot(
        folder, "tf_pesquisaglobal.png", d1,
        [&] { QTest::keyClicks(d1.edtPesquisa, QStringLiteral("fria")); }, [&] { d1.Open(); });

    ui::TF_PesquisaGlobal2 d2(banco);
    ok &= shoot(
        folder, "tf_pesquisaglobal2.png", d2,
        [&] {
            QTest::keyClicks(d2.edtPesquisa, QStringLiteral("resfriamento"));
            QTest::keyClick(d2.edtPesquisa, Qt::Key_Return);
        },
        [&] { d2.Open(camaras, 1, 2, 1, ui::pgStyle::pgWordSearch); });

    ui::TF_PesquisaGlobal5 d5(banco);
    ok &= shoot(
        folder, "tf_pesquisaglobal5.png", d5,
        [&] { QTest::keyClicks(d5.edtPesquisa, QStringLiteral("camara")); },
        [&] { d5.Open(camaras, 1, 2, 1, ui::pgStyle::pgWordSearch, QStringLiteral("DESCRICAO")); });

    // The fourth variant in multiple selection with the active filter: the inactive chamber in red,
    // two boxes checked by clicks, the current row in white on dark blue.
    db::Query(*admin, QStringLiteral("update zelta_mat.camara set ativa = 0 where codigo_camara = 'C02'"))
        .exec();
    ui::TF_PesquisaGlobal5Report d4(banco);
    d4.parametrosPesquisa.Sql =
        QStringLiteral("select 0 SEL, codigo_camara CODIGO, descricao DESCRICAO, ativa ATIVO "
                       "from zelta_mat.camara order by 2");
    d4.parametrosPesquisa.utilizaMultiplasSelecao = true;
    ok &= shoot(
        folder, "tf_pesquisaglobal5report.png", d4,
        [&] {
            // Aims 4 pixels from the left edge at mid height, where a check box draws its
            // indicator, not at the widget's centre.
            QTest::mouseClick(d4.chkInativos, Qt::LeftButton, {}, QPoint(4, d4.chkInativos->height() / 2));
            // Sorted by CODIGO the rows are C01, C02, C10, so clicking rows 0 and 2 checks C01 and
            // C10 and leaves the inactive C02 unchecked between them.
            QTableView* grade = d4.grdPesquisa->view();
            for (int linha : {0, 2})
                QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                                  grade->visualRect(grade->model()->index(linha, 0)).center());
        },
        [&] { d4.Open(); });

    // The second variant with the dialog's pop-up menu opened over its grid.
    ui::TF_PesquisaGlobal2 d2m(banco);
    bool menuOk = false;
    QTimer menuTimer;
    menuTimer.setInterval(20);
    // Does not go through shoot, because this picture is put together from two separate grabs.
    QObject::connect(&menuTimer, &QTimer::timeout, [&] {
        if (!d2m.isVisible())
            return;
        menuTimer.stop();
        QTableView* grade = d2m.grdPesquisa->view();
        // The click goes to the dialog's window, so the point inside the grid has to be converted
        // to dialog coordinates.
        const QPoint onde = grade->viewport()->mapTo(&d2m, QPoint(60, 40));
        QTest::mouseClick(d2m.windowHandle(), Qt::RightButton, {}, onde);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu) {
            QTest::keyClick(menu, Qt::Key_Down);
            QPixmap imagem = d2m.grab();
            QPainter pintor(&imagem);
            // A pop-up is a window of its own and is absent from the dialog's grab; it is painted
            // on at its screen position converted to dialog coordinates.
            pintor.drawPixmap(d2m.mapFromGlobal(menu->pos()), menu->grab());
            // The painter must let go of the pixmap before it is saved.
            pintor.end();
            const QString path = folder.filePath(QStringLiteral("tf_pesquisaglobal2_menu.png"));
            menuOk = imagem.save(path, "PNG");
            std::printf("%s %s\n", menuOk ? "wrote" : "FAILED", qPrintable(path));
            menu->close();
        }
        // Outside the if, so the modal loop also ends when no menu appeared; menuOk then stays
        // false.
        d2m.reject();
    });
    menuTimer.start();
    d2m.Open(camaras, 1, 2, 1, ui::pgStyle::pgWordSearch);
    ok &= menuOk;
    return ok ? 0 : 1;
}
