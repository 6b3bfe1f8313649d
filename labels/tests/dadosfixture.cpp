#include "labels/tests/dadosfixture.h"

#include "db/query.h"

void DadosTest::SetUp() {
    PESAGEM_REQUIRE_BACKEND(GetParam());
    plant_ = std::make_unique<testsupport::Plant>(GetParam());
    host_ = plant_->openAsOperator();
    admin_ = plant_->open();
    database_ = std::make_unique<Database>();
    database_->setHandle(GetParam(), host_->nativeHandle());
}

void DadosTest::TearDown() {
    database_.reset();
}

void DadosTest::executa(const QString& sql) {
    admin_->executeScript(sql);
}

db::Value DadosTest::valor(const QString& sql) {
    db::Query q(*admin_, sql);
    q.open();
    return q.isEmpty() ? db::Value() : q.result().at(0, 0);
}

void DadosTest::posicionaSequencia(const QString& nome, qint64 proximo) {
    if (GetParam() == db::Backend::PostgreSQL)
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
