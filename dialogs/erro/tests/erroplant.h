#pragma once

#include "db/error.h"
#include "db/query.h"
#include "testsupport/plant_test.h"
#include "testsupport/session_loss.h"

#include <gtest/gtest.h>

#include <memory>

// The plant of PlantTest, with the error tests' reading and breaking of it.
class ErroPlant : public testsupport::PlantTest {
  protected:
    qint64 conta(const QString& sql) {
        db::Query q(*admin_, sql);
        q.open();
        return q.result().at(0, 0).toInt();
    }
    qint64 inconsistencias() {
        return conta(QStringLiteral("select count(*) from zelta_fis.inconsistencia_contabilizacao"));
    }

    // The host's connection is lost: PostgreSQL ends its session on the server and refuses the new
    // session the database layer would open in its place (the plant's database takes no more log-ins
    // but the administrator's); the embedded plant, which has no server, loses its file (the object
    // lets the handle go and can open no other).
    void perdeConexao() {
        if (GetParam() == db::Backend::PostgreSQL) {
            db::Query banco(*admin_, QStringLiteral("select current_database() nome"));
            banco.open();
            db::Query(*admin_, QStringLiteral("revoke connect on database \"%1\" from public")
                                   .arg(banco.first(u"nome").toString()))
                .exec();
            // Gone for good once it returns: a statement sent before the server process ended would
            // still be answered.
            ASSERT_TRUE(testsupport::terminateSession(*plant_, testsupport::backendPid(*host_)));
        } else {
            database_->clearHandle();
            database_->setBackend(db::Backend::SQLite);
            database_->setParams(
                {QStringLiteral("SERVER NAME=") + plant_->folder() + QStringLiteral("/sumiu/plant.db")});
        }
    }

    // The database server raises `texto` as its own error, as an ERP routine or trigger does; the
    // error as the database layer reports it.
    std::exception_ptr erroDoServidor(const QString& texto) {
        QString literal = texto;
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        try {
            if (GetParam() == db::Backend::PostgreSQL) {
                db::Query(*admin_, QStringLiteral("DO $falha$ BEGIN RAISE EXCEPTION USING MESSAGE = '%1'; "
                                                  "END $falha$")
                                       .arg(literal))
                    .exec();
            } else {
                db::Query(*admin_, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS falha (x integer)"))
                    .exec();
                db::Query(*admin_, QStringLiteral("DROP TRIGGER IF EXISTS temp.falha_insere")).exec();
                db::Query(*admin_, QStringLiteral("CREATE TEMP TRIGGER falha_insere BEFORE INSERT ON falha "
                                                  "BEGIN SELECT RAISE(ABORT, '%1'); END")
                                       .arg(literal))
                    .exec();
                db::Query(*admin_, QStringLiteral("INSERT INTO falha VALUES (1)")).exec();
            }
        } catch (const db::Error&) {
            return std::current_exception();
        }
        ADD_FAILURE() << "the server raised nothing";
        return {};
    }
};
