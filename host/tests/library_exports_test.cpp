// Drives the library through its three exports, loaded with dlopen as a host loads it, on both
// backends. The test process creates no application object: the library brings its own.

#include "host/tests/loaded_library.h"
#include "pesagem.h"

#include "db/query.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/scoped_environment.h"
#include "testsupport/session_rows.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>

using db::Backend;

namespace {

// What was on screen when the modal session was inspected.
struct Seen {
    QString modalClass;
    QString objectName;
    QString title;
    QString text;
};

// Inspects the modal widget once the event loop runs, records it and closes it.
void inspectModalThenClose(Seen& seen) {
    // The attempt holds itself only weakly (a strong hold would be a cycle that is never freed); the
    // timer's call holds it while it waits.
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [&seen, self = std::weak_ptr<std::function<void()>>(attempt)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (auto again = self.lock())
                QTimer::singleShot(20, [again] { (*again)(); });
            return;
        }
        seen.modalClass = QString::fromLatin1(modal->metaObject()->className());
        seen.objectName = modal->objectName();
        seen.title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            seen.text = box->text();
        modal->close();
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(); });
}

class Exports : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(GetParam());
        clientName_.emplace("ClientName", "BALANCA01");
        plant_ = std::make_unique<testsupport::Plant>(GetParam());
        host_ = plant_->openAsOperator();
        library_ = std::make_unique<Library>();
        handle_ = {GetParam() == Backend::PostgreSQL ? PESAGEM_BACKEND_POSTGRESQL : PESAGEM_BACKEND_SQLITE,
                   host_->nativeHandle()};
    }
    void TearDown() override {
        if (library_)
            library_->libExit();
        library_.reset();
        clockOffset_.reset();
        clientName_.reset();
    }
    void writeSessionRow(const QString& name, const QString& value, int order) {
        testsupport::writeSessionRow(*host_, QStringLiteral("*BDE*") + name, value, order);
    }
    qint64 sessionRows() {
        db::Query q(*host_, QStringLiteral("select count(*) from zelta.zelta_session"));
        q.open();
        return q.result().at(0, 0).toInt();
    }
    // Moves the server's clock `minutes` away from the workstation's.
    void shiftServerClock(int minutes) {
        if (GetParam() == Backend::SQLite) {
            clockOffset_.emplace("PESAGEM_STANDIN_CLOCK_OFFSET_MIN", QByteArray::number(minutes));
            return;
        }
        const int offset = QDateTime::currentDateTime().offsetFromUtc() / 60 + minutes;
        const QString zone = QStringLiteral("%1%2:%3")
                                 .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                 .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                                 .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
        // The offset is computed here from numbers, not taken from input.
        host_->executeScript(QStringLiteral("SET TIME ZONE INTERVAL '%1' HOUR TO MINUTE").arg(zone));
    }
    QWidget* visibleCheckList() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("F_PesagemConferenciaCarcaca") && w->isVisible())
                return w;
        return nullptr;
    }

    std::unique_ptr<testsupport::Plant> plant_;
    std::unique_ptr<db::Connection> host_;
    std::unique_ptr<Library> library_;
    PesagemDatabaseHandle handle_{};
    std::optional<testsupport::ScopedEnvironment> clientName_;
    std::optional<testsupport::ScopedEnvironment> clockOffset_;
};

TEST_P(Exports, ModalOpeningChecksTheClocks) {
    struct Case {
        int minutes;
        bool opens;
    };
    library_->dbSync(0, &handle_, 0);
    for (const Case c : {Case{179, true}, Case{-179, true}, Case{181, false}, Case{-181, false}}) {
        shiftServerClock(c.minutes);
        Seen seen;
        inspectModalThenClose(seen);
        library_->open(0, 1);
        if (c.opens) {
            EXPECT_EQ(seen.objectName, "F_PesagemConferenciaCarcaca") << c.minutes;
        } else {
            EXPECT_EQ(seen.modalClass, "QMessageBox") << c.minutes;
            EXPECT_EQ(seen.text,
                      QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        }
        EXPECT_EQ(visibleCheckList(), nullptr) << "the modal list is destroyed before returning";
    }
}

TEST_P(Exports, ModalFlagIsTheLowByte) {
    library_->dbSync(0, &handle_, 0);
    Seen seen;
    inspectModalThenClose(seen);
    library_->open(0, 2);
    EXPECT_EQ(seen.objectName, "F_PesagemConferenciaCarcaca");

    // 0x100: low byte 0, so non-modal: returns at once with the list on screen, clocks unchecked.
    shiftServerClock(24 * 60);
    library_->open(0, 0x100);
    QWidget* first = visibleCheckList();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    library_->open(0, 0);
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        open += w->objectName() == QLatin1String("F_PesagemConferenciaCarcaca") && w->isVisible();
    EXPECT_EQ(open, 2) << "two non-modal openings leave two lists";
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_PesagemConferenciaCarcaca"))
            w->close();
}

TEST_P(Exports, DBSyncConsumesTheSessionRowsEachTimeAndSetsTheLanguage) {
    writeSessionRow(QStringLiteral("LANGUAGE"), QStringLiteral("2"), 2);
    writeSessionRow(QStringLiteral("USER NAME"), QStringLiteral("OPERADOR"), 1);
    library_->dbSync(0, &handle_, 0);
    EXPECT_EQ(sessionRows(), 0);
    library_->open(0, 0);
    QWidget* spanish = visibleCheckList();
    ASSERT_NE(spanish, nullptr);
    const QString spanishTitle = spanish->windowTitle();
    spanish->close();
    EXPECT_NE(spanishTitle, QStringLiteral("Pesagem Conferência Abate"));

    // Letters instead of a number: Portuguese, not the language in force before.
    writeSessionRow(QStringLiteral("LANGUAGE"), QStringLiteral("ES"), 1);
    library_->dbSync(0, &handle_, 0);
    library_->open(0, 0);
    QWidget* letters = visibleCheckList();
    ASSERT_NE(letters, nullptr);
    EXPECT_EQ(letters->windowTitle(), QStringLiteral("Pesagem Conferência Abate"));
    letters->close();

    // Spanish again, then a call with no rows: empty parameters, language back to Portuguese.
    writeSessionRow(QStringLiteral("LANGUAGE"), QStringLiteral("2"), 1);
    library_->dbSync(0, &handle_, 0);
    library_->open(0, 0);
    QWidget* again = visibleCheckList();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->windowTitle(), spanishTitle);
    again->close();
    library_->dbSync(0, &handle_, 0);
    library_->open(0, 0);
    QWidget* portuguese = visibleCheckList();
    ASSERT_NE(portuguese, nullptr);
    EXPECT_EQ(portuguese->windowTitle(), QStringLiteral("Pesagem Conferência Abate"));
    portuguese->close();
}

TEST_P(Exports, AnErrorInsideAnExportIsShownAndTheHostGoesOn) {
    Seen seen;
    inspectModalThenClose(seen);
    library_->dbSync(0, nullptr, 0);
    EXPECT_EQ(seen.modalClass, "QMessageBox");
    EXPECT_FALSE(seen.text.isEmpty());

    // A handle of an unknown kind is refused, never taken for another backend's.
    PesagemDatabaseHandle unknown{7, host_->nativeHandle()};
    Seen refused;
    inspectModalThenClose(refused);
    library_->dbSync(0, &unknown, 0);
    EXPECT_EQ(refused.modalClass, "QMessageBox");
    EXPECT_TRUE(refused.text.contains(QStringLiteral("desconhecido"))) << refused.text.toStdString();
    library_->dbSync(0, &handle_, 0);
    EXPECT_EQ(sessionRows(), 0);
}

TEST_P(Exports, ClockWarningFollowsTheScreenLanguage) {
    struct Case {
        const char* language;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"1", "Aviso", "Data/hora do servidor é muito diferente do computador local."},
        {"2", "Aviso", "La fecha/hora del servidor es muy diferente de la de la computadora local."},
        {"3", "Warning", "The server date/time is very different from the local computer."},
    };
    shiftServerClock(-240);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        writeSessionRow(QStringLiteral("LANGUAGE"), QString::fromLatin1(c.language), 1);
        library_->dbSync(0, &handle_, 0);
        Seen seen;
        inspectModalThenClose(seen);
        library_->open(0, 1);
        EXPECT_EQ(seen.modalClass, "QMessageBox");
        EXPECT_EQ(seen.title, QString::fromUtf8(c.title));
        EXPECT_EQ(seen.text, QString::fromUtf8(c.text));
    }
}

// The folder of the host's executable, where the library looks for the plant's grid translation file.
QString executableFolder() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

// Holds the executable folder's translation file for one test: the test's instances of the other
// backend run as other processes of the same executable, at the same time, and would otherwise see
// or remove each other's file.
class TranslationFileLock {
  public:
    TranslationFileLock()
        : fd_(::open(
              QFile::encodeName(executableFolder() + QStringLiteral("/traducaodevexpress.lock")).constData(),
              O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0)
            throw std::runtime_error("cannot lock the grid translation file");
    }
    ~TranslationFileLock() { ::close(fd_); }
    TranslationFileLock(const TranslationFileLock&) = delete;
    TranslationFileLock& operator=(const TranslationFileLock&) = delete;

  private:
    int fd_;
};

// The plant's grid translation file beside the host's executable, for the scope's lifetime.
class GridTranslationFile {
  public:
    explicit GridTranslationFile(const QByteArray& content)
        : path_(executableFolder() + QStringLiteral("/traducaodevexpress.ini")) {
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            throw std::runtime_error("cannot write the grid translation file");
    }
    ~GridTranslationFile() { QFile::remove(path_); }
    GridTranslationFile(const GridTranslationFile&) = delete;
    GridTranslationFile& operator=(const GridTranslationFile&) = delete;

  private:
    QString path_;
};

TEST_P(Exports, GridTextsComeFromThePlantsTranslationFile) {
    const TranslationFileLock lock;
    const auto emptyTextOfTheList = [this] {
        library_->dbSync(0, &handle_, 0);
        library_->open(0, 0);
        QWidget* list = visibleCheckList();
        if (!list)
            return QStringLiteral("(no list)");
        QWidget* grid = list->findChild<QWidget*>(QStringLiteral("grdConferenciaCarcaca"));
        auto* shown = grid ? grid->findChild<QLabel*>(QStringLiteral("emptyText")) : nullptr;
        const QString text = shown ? shown->text() : QStringLiteral("(no grid text)");
        EXPECT_EQ(grid->property("emptyText").toString(), text);
        list->close();
        return text;
    };
    // The library the fixture loaded may have seen another instance's file: load it again under the lock.
    library_->libExit();
    library_.reset();
    library_ = std::make_unique<Library>();
    EXPECT_EQ(emptyTextOfTheList(), QStringLiteral("<Sem dados>"))
        << "without a file the grid keeps its own text";

    // The file is read when the library is loaded: load it again with the file in place. The
    // language at index 1 of the file is the one used.
    library_->libExit();
    library_.reset();
    const GridTranslationFile file(
        "[Portuguese]\nNoData=Nada aqui\n[Spanish]\nNoData=Sin registros en la planta\n");
    library_ = std::make_unique<Library>();
    EXPECT_EQ(emptyTextOfTheList(), QStringLiteral("Sin registros en la planta"));
}

INSTANTIATE_TEST_SUITE_P(Backends, Exports, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

// A listening loopback socket that a log-in of the library's own would reach.
class Listener {
  public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    int port() const { return port_; }
    bool connectionPending() const {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(LibraryLifetime, LibExitWithoutDBSyncTouchesNoDatabase) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr)
        << "the test process has no application object of its own";
    Listener server;
    // Read by the library when it loads: where a log-in of its own would go.
    const testsupport::ScopedEnvironment driver("PESAGEM_DB_DRIVER", "POSTGRESQL");
    const testsupport::ScopedEnvironment serverAddress(
        "PESAGEM_DB_SERVER",
        QStringLiteral("host=127.0.0.1 port=%1 connect_timeout=2").arg(server.port()).toUtf8());
    auto library = std::make_unique<Library>();
    EXPECT_NE(QCoreApplication::instance(), nullptr) << "the library created its application object";
    library->libExit();
    EXPECT_FALSE(server.connectionPending());
    library.reset();
}

TEST(LibraryLifetime, TheFirstLoadErrorIsKeptAndShownByTheExports) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr)
        << "the test process has no application object of its own";
    const testsupport::ScopedEnvironment driver("PESAGEM_DB_DRIVER", "ORACLE");
    auto library = std::make_unique<Library>();
    for (const char* call : {"DBSync", "Ex_F_PesagemConferenciaCarcaca"}) {
        SCOPED_TRACE(call);
        Seen seen;
        inspectModalThenClose(seen);
        if (QLatin1String(call) == QLatin1String("DBSync")) {
            PesagemDatabaseHandle none{PESAGEM_BACKEND_SQLITE, nullptr};
            library->dbSync(0, &none, 0);
        } else {
            library->open(0, 1);
        }
        EXPECT_EQ(seen.modalClass, "QMessageBox");
        EXPECT_TRUE(seen.text.contains(QStringLiteral("Biblioteca não carregada")))
            << seen.text.toStdString();
        EXPECT_TRUE(seen.text.contains(QStringLiteral("ORACLE")))
            << "the load's own error: " << seen.text.toStdString();
    }
    library->libExit();
    EXPECT_EQ(QCoreApplication::instance(), nullptr)
        << "LibExit frees the application object of a failed load";
    library.reset();
}

} // namespace
