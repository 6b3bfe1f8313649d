#include "weighing/tests/checklistfixture.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

// Picture of the check list on the seeded SQLite plant, for the documentation. Written to
// $PESAGEM_SCREENSHOT_DIR/check_list.png when that is set (docs/screens of the source tree),
// else to a temporary folder.
TEST_P(CheckListTest, ScreenshotOfTheSeededPlant) {
    if (GetParam() != db::Backend::SQLite)
        GTEST_SKIP() << "one picture is enough";
    TF_PesagemConferenciaCarcaca& form = openList();
    ASSERT_EQ(gridRows().size(), 3);
    const QPixmap picture = form.grab();
    QTemporaryDir temporary;
    const QString folder = qEnvironmentVariableIsSet("PESAGEM_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("PESAGEM_SCREENSHOT_DIR")
                               : temporary.path();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("check_list.png"));
    ASSERT_TRUE(picture.save(path, "PNG"));
    const QImage saved(path);
    EXPECT_EQ(saved.size(), form.size() * form.devicePixelRatio());
}
