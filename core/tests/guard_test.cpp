/*
 * Checks the guards that keep exceptions from leaving an action, a slot, a timer callback or an
 * override with a return value. A guarded call catches what its body throws and passes the text to
 * the error handler in force, which ScopedErrorHandler replaces for the length of a scope. The
 * tests install a handler that records messages, run a throwing body, then compare the record and
 * the returned flag. Without such a handler the message ends in an error box, which a recording
 * feedback captures.
 */
#include "core/guard.h"
#include "core/testing/recordingfeedback.h"

#include "db/error.h"

#include <QObject>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The name becomes part of the test's name, where GoogleTest accepts only letters and digits (and
// no blanks).
struct ThrowCase {
    const char* name;
    std::function<void()> raise;
    QString expected;
};

class GuardRouting : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(GuardRouting, ExceptionGoesToTheHandlerInForceWithItsRawText) {
    QStringList seen;
    ui::ScopedErrorHandler handler([&](const QString& m) { seen << m; });
    EXPECT_FALSE(ui::runGuarded(GetParam().raise));
    // Comparing the whole list also shows that the handler ran exactly once.
    EXPECT_EQ(seen, QStringList{GetParam().expected});
}

// The database case expects the message alone, without the code. The thrown int carries no text at
// all, so a fixed message stands in for it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GuardRouting,
    ::testing::Values(ThrowCase{"std", [] { throw std::runtime_error("falhou"); }, QStringLiteral("falhou")},
                      ThrowCase{
                          "database",
                          [] { throw db::Error(QStringLiteral("ORA-00942: tabela não existe"), "42P01"); },
                          QStringLiteral("ORA-00942: tabela não existe")},
                      ThrowCase{"unknown", [] { throw 42; }, QStringLiteral("Exceção desconhecida")}),
    [](const auto& p) { return std::string(p.param.name); });

// The handler reads the database error's code and cause from the exception being reported; after
// the report there is none.
TEST(Guard, HandlerSeesTheExceptionItReports) {
    QString code;
    QString cause;
    ui::ScopedErrorHandler handler([&](const QString&) {
        try {
            // The handler receives only the text; rethrowing the exception in report is how it
            // reaches the typed fields. This works only while the handler runs, as the last check
            // shows.
            std::rethrow_exception(ui::errorInReport());
        } catch (const db::Error& e) {
            code = e.sqlState();
            cause = e.cause();
        }
    });
    ui::runGuarded([] {
        throw db::Error(QStringLiteral("Sequência não encontrada."), QStringLiteral("42P01"),
                        QStringLiteral("relation \"x\" does not exist"));
    });
    EXPECT_EQ(code, QStringLiteral("42P01"));
    EXPECT_EQ(cause, QStringLiteral("relation \"x\" does not exist"));
    EXPECT_FALSE(ui::errorInReport());
}

TEST(Guard, SilentAbortEndsTheActionQuietly) {
    int handled = 0;
    ui::ScopedErrorHandler handler([&](const QString&) { ++handled; });
    bool after = false;
    // False means that the action did not finish, not that an error was shown: here the handler is
    // not called, yet the result is false.
    EXPECT_FALSE(ui::runGuarded([&] {
        ui::abortSilently();
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(ui::runGuarded([] {}));
}

TEST(Guard, SlotsOfSignalsAndTimersNeverLetExceptionsOut) {
    QStringList seen;
    ui::ScopedErrorHandler handler([&](const QString& m) { seen << m; });
    QObject sender;
    // The signal carries a QString; the slot takes nothing and throws.
    QObject::connect(&sender, &QObject::objectNameChanged, &sender,
                     ui::guarded([] { throw std::runtime_error("no slot"); }));
    QObject::connect(&sender, &QObject::objectNameChanged, &sender,
                     ui::guarded([&](const QString& name) { seen << "got " + name; }));
    sender.setObjectName(QStringLiteral("x"));
    EXPECT_EQ(seen, (QStringList{"no slot", "got x"}));

    bool ran = false;
    QTimer::singleShot(0, &sender, ui::guarded([&] {
                           // Set before the throw, because the wait below ends on this flag. The
                           // timer fires only once that wait runs the event loop.
                           ran = true;
                           throw std::runtime_error("no timer");
                       }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }));
    EXPECT_EQ(seen.last(), QStringLiteral("no timer"));
}

TEST(Guard, OverridesReturningAValueGetTheFallbackWhenTheyThrow) {
    ui::ScopedErrorHandler handler([](const QString&) {});
    // The first argument is the fallback. In each line it is chosen so that the expected true can
    // come from one place only: the body here, the fallback in the next line.
    EXPECT_TRUE(ui::runGuardedOr(false, [] { return true; }));
    EXPECT_TRUE(ui::runGuardedOr(true, []() -> bool { throw std::runtime_error("x"); }));
}

TEST(Guard, DefaultHandlerShowsAPlainErrorBoxWithTheRawText) {
    testing_support::RecordingFeedback feedback;
    ui::ScopedFeedback scoped(feedback);
    ui::runGuarded([] { throw std::runtime_error("texto técnico"); });
    EXPECT_EQ(feedback.boxLines(), QStringList{"error|Erro|texto técnico"});
}

TEST(Guard, AFailingHandlerDoesNotEscapeAndTheScopeRestoresThePrevious) {
    QStringList outer;
    ui::ScopedErrorHandler first([&](const QString& m) { outer << m; });
    {
        ui::ScopedErrorHandler failing([](const QString&) { throw std::runtime_error("handler broke"); });
        // The handler's own exception is swallowed too, and "a" is not passed on to the outer
        // handler, whose list ends up with "b" alone.
        EXPECT_FALSE(ui::runGuarded([] { throw std::runtime_error("a"); }));
    }
    ui::runGuarded([] { throw std::runtime_error("b"); });
    EXPECT_EQ(outer, QStringList{"b"});
}

} // namespace
