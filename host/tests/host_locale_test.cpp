// A host running under the locale of its environment (CTest runs this test with
// --host-locale=en_US.UTF-8 and with --host-locale=de_DE.UTF-8) loads the library with dlopen, attaches it
// and opens the check list: the host's own formatting (its QLocale default and its C-level locale) is the
// same before, during and after, and the library's screens show dd/mm/yyyy dates and "." decimals whatever
// the host uses.

#include "host/tests/loaded_library.h"

#include "testsupport/plant_fixture.h"
#include "testsupport/scoped_environment.h"

#include <QApplication>
#include <QDateEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTableView>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using db::Backend;

namespace {

// How the host formats numbers and dates, by its own means.
struct HostFormats {
    std::string cLocale;  // setlocale(LC_ALL, nullptr)
    std::string cNumber;  // printf("%.2f", 1234.5)
    std::string qtLocale; // QLocale().name()
    std::string qtNumber; // QLocale().toString(1234.5, 'f', 2)
    std::string qtDate;   // QLocale().toString(2026-03-01, ShortFormat)

    static HostFormats now() {
        HostFormats f;
        const char* c = std::setlocale(LC_ALL, nullptr);
        f.cLocale = c ? c : "";
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f", 1234.5);
        f.cNumber = buffer;
        const QLocale locale;
        f.qtLocale = locale.name().toStdString();
        f.qtNumber = locale.toString(1234.5, 'f', 2).toStdString();
        f.qtDate = locale.toString(QDate(2026, 3, 1), QLocale::ShortFormat).toStdString();
        return f;
    }
    bool operator==(const HostFormats&) const = default;
};

void PrintTo(const HostFormats& f, std::ostream* out) {
    *out << "{C " << f.cLocale << " " << f.cNumber << ", Qt " << f.qtLocale << " " << f.qtNumber << " "
         << f.qtDate << "}";
}

QWidget* visibleCheckList() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_PesagemConferenciaCarcaca") && w->isVisible())
            return w;
    return nullptr;
}

class HostLocale : public ::testing::TestWithParam<Backend> {};

TEST_P(HostLocale, TheHostKeepsItsFormattingAndTheScreensKeepTheLibrarysOwn) {
    PESAGEM_REQUIRE_BACKEND(GetParam());
    const QString environment = qEnvironmentVariable("LC_ALL");
    ASSERT_FALSE(environment.isEmpty())
        << "run under a locale (--host-locale=<name> or LC_ALL), as CTest does";
    const testsupport::ScopedEnvironment clientName("ClientName", "BALANCA01");
    const testsupport::Plant plant(GetParam());
    const auto host = plant.openAsOperator();
    PesagemDatabaseHandle handle{GetParam() == Backend::PostgreSQL ? PESAGEM_BACKEND_POSTGRESQL
                                                                   : PESAGEM_BACKEND_SQLITE,
                                 host->nativeHandle()};

    // A host that never chose a locale (a C program's "C" locale) while its environment names
    // another, and a host that took its environment's locale. The first load of the process comes
    // first: Qt adopts the environment's C-level locale once, when its first application object
    // starts.
    struct Case {
        const char* host;
        const char* setting;
    };
    for (const Case& c : {Case{"kept the C locale", "C"}, Case{"adopted the environment's locale", ""}}) {
        SCOPED_TRACE(c.host);
        ASSERT_NE(std::setlocale(LC_ALL, c.setting), nullptr)
            << "locale " << environment.toStdString() << " is not installed (scripts/install_deps.sh)";
        const HostFormats before = HostFormats::now();
        if (*c.setting == '\0') {
            ASSERT_EQ(before.cLocale, environment.toStdString());
        }

        std::optional<Library> library;
        library.emplace();
        EXPECT_EQ(HostFormats::now(), before) << "after loading";
        library->dbSync(0, &handle, 0);
        library->open(0, 0);
        QWidget* list = visibleCheckList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(HostFormats::now(), before) << "with the list open";

        // The library's screens: dd/mm/yyyy and "." decimals.
        auto* date = list->findChild<QDateEdit*>(QStringLiteral("edtDataMovimento"));
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->text(), date->date().toString(QStringLiteral("dd/MM/yyyy")));
        auto* grid = list->findChild<QWidget*>(QStringLiteral("grdConferenciaCarcaca"));
        ASSERT_NE(grid, nullptr);
        auto* view = grid->findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        const QAbstractItemModel* rows = view->model();
        ASSERT_EQ(rows->rowCount(), 3);
        static const QRegularExpression dayMonthYear(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"));
        static const QRegularExpression oneDecimal(QStringLiteral("^\\d+\\.\\d$"));
        for (int r = 0; r < rows->rowCount(); ++r) {
            const QString slaughter = rows->index(r, 2).data().toString();
            const QString quantity = rows->index(r, 3).data().toString();
            EXPECT_TRUE(dayMonthYear.match(slaughter).hasMatch()) << slaughter.toStdString();
            EXPECT_TRUE(oneDecimal.match(quantity).hasMatch()) << quantity.toStdString();
        }
        list->close();

        library->libExit();
        library.reset();
        EXPECT_EQ(HostFormats::now(), before) << "after LibExit and unloading";
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, HostLocale, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace

// The host's environment names the locale given as --host-locale=<name>, from the start of the
// process (before Qt or the C library read it).
int main(int argc, char** argv) {
    const std::string option = "--host-locale=";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind(option, 0) == 0) {
            const std::string name = argument.substr(option.size());
            setenv("LC_ALL", name.c_str(), 1);
            setenv("LANG", name.c_str(), 1);
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
