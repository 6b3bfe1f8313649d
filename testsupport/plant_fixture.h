#pragma once

#include "testsupport/scratch_database.h"

#include <QDate>

namespace testsupport {

// A fresh stand-in plant for one test. SQLite: a new plant in a temporary folder, with the ERP
// extension loaded by every connection. PostgreSQL: a new database cloned from a template plant that
// the first test of a cluster creates (under an advisory lock, so parallel tests wait for it), and
// the log-in roles OPERADOR and SUPERVISOR with the passwords below.
class Plant : public ScratchDatabase {
  public:
    explicit Plant(db::Backend backend);

    static constexpr const char* kOperator = "OPERADOR";
    static constexpr const char* kOperatorPassword = "operador";
    static constexpr const char* kSupervisor = "SUPERVISOR";
    static constexpr const char* kSupervisorPassword = "supervisor";

    // Parameters that log in as `user` with `password`: SQLite through the stand-in's judge,
    // PostgreSQL over loopback TCP, where the cluster asks every role for its password.
    db::Parameters parametersFor(const QString& user, const QString& password) const;
    std::unique_ptr<db::Connection> openAs(const QString& user, const QString& password) const;
    std::unique_ptr<db::Connection> openAsOperator() const { return openAs(kOperator, kOperatorPassword); }
    // Connection string of the loopback TCP server (PostgreSQL), without user.
    QString tcpServer() const;
};

// Moves the seeded plant's slaughter and check days, times of day kept: the seed's yesterday becomes
// `yesterday` and its today the day after (slaughter lots, slaughter records, check weighings). The
// dates are written back as bound values, so each backend stores them in its own form.
void moveSeedDays(db::Connection& admin, const QDate& yesterday);

} // namespace testsupport
