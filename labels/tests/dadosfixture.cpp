/*
 * Prepares the plant for label tests and offers SQL shortcuts that run on the admin connection,
 * while the date comes from the plant's own database object.
 */
#include "labels/tests/dadosfixture.h"

#include "db/query.h"
#include "session/u_zelta.h"

void DadosTest::SetUp() {
    testsupport::PlantTest::SetUp();
    // A skipped or failed base setup may leave no database to ask for the date.
    if (IsSkipped() || HasFatalFailure())
        return;
    hoje_ = DataHoraServidor(*database_).date();
}

QString DadosTest::dia(int deslocamento) const {
    return hoje_.addDays(deslocamento).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

void DadosTest::executa(const QString& sql) {
    admin_->executeScript(sql);
}

db::Value DadosTest::valor(const QString& sql) {
    db::Query q(*admin_, sql);
    q.open();
    return q.isEmpty() ? db::Value() : q.result().at(0, 0);
}

// With `false`, setval hands out `proximo` itself next; the table holds the last value used, so
// 100 is stored as 99.
void DadosTest::posicionaSequencia(const QString& nome, qint64 proximo) {
    if (backend() == db::Backend::PostgreSQL)
        executa(QStringLiteral("select setval('%1', %2, false)").arg(nome).arg(proximo));
    else
        executa(QStringLiteral("update zelta.sequencia set valor = %2 where nome = '%1'")
                    .arg(nome)
                    .arg(proximo - 1));
}

QStringList DadosTest::textos() const {
    QStringList t;
    for (const MensagemEtiqueta& m : mensagens)
        t << m.texto;
    return t;
}
