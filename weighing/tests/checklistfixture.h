#pragma once

#include "errorhandler.h"
#include "plant_fixture.h"
#include "recordingfeedback.h"
#include "scoped_environment.h"
#include "tdatamodule_library.h"
#include "tf_pesagemconferenciacarcaca.h"

#include <QDateTime>
#include <QStringList>

#include <ostream>

#include <gtest/gtest.h>

#include <memory>

// A fresh stand-in plant on the test's backend, a host connection logged in as `user`, and the
// library's data module attached to it as DBSync leaves it. System boxes and errors that reach
// the guard are recorded; the terminal name comes from ClientName.
class CheckListTest : public ::testing::TestWithParam<db::Backend> {
public:
    void SetUp() override;
    void TearDown() override;

    // Logs the host in as another user (attaches the data module again).
    void loginAs(const QString& user, const QString& password);
    void setTerminal(const QByteArray& name) { terminal_.set(name); }
    void setCompany(double codigoEmpresa);

    // Runs `sql` on the host connection; `values` bind :p1, :p2, ... in order.
    void exec(const QString& sql, const std::vector<db::Value>& values = {});
    // A check weighing of half `banda` of seeded carcass `carcaca` (1 to 16) and its slaughter record.
    void insertCheck(int id, int carcaca, int banda, const QDateTime& when, const char* situacao = "L");

    // Creates the list form and shows it as the host's export does.
    TF_PesagemConferenciaCarcaca& openList();
    // The rows of the list as "chamber|description|slaughter date|quantity", sorted.
    QStringList gridRows() const;
    QString footerQuantity() const;

    // ClientName for the test's lifetime; the value from before the test comes back afterwards.
    testsupport::ScopedEnvironment terminal_{"ClientName"};
    std::unique_ptr<testsupport::Plant> plant_;
    std::unique_ptr<db::Connection> host_;
    std::unique_ptr<TDataModule_Library> module_;
    std::unique_ptr<TF_PesagemConferenciaCarcaca> form_;
    testing_support::RecordingFeedback feedback_;
    std::unique_ptr<ui::ScopedFeedback> scopedFeedback_;
    QStringList errors_;
    std::unique_ptr<ui::ScopedErrorHandler> scopedErrors_;
};

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{';
    for (const QString& text : list) {
        PrintTo(text, out);
        *out << ' ';
    }
    *out << '}';
}

// "Terminal: <name>. É necessário ..." as the error box shows it.
QString terminalRefusal(const QString& terminal);
// Day `offset` days from `day` at `time`.
QDateTime at(const QDate& day, int offset, const QTime& time);
