/*
 * Builds and dismantles a test plant whose database connection is shared with the data module that
 * the presenters use. SetUp creates the module before the base set-up, because adoptHost hands it
 * the host's native handle, and TearDown closes the module's database before the base tear-down.
 * exec writes over the same host connection, so a presenter finds the new rows at its next read.
 */
#include "presenters/tests/checkplant.h"

#include "db/query.h"

void CheckPlantTest::SetUp() {
    setTerminal("BALANCA01");
    module_ = std::make_unique<TDataModule_Library>();
    DataModule_Library = module_.get();
    PlantTest::SetUp();
}

void CheckPlantTest::TearDown() {
    // A different module may hold the global pointer by now, which then stays as it is.
    if (DataModule_Library == module_.get())
        DataModule_Library = nullptr;
    if (module_)
        module_->Database1.close();
    module_.reset();
    PlantTest::TearDown();
}

void CheckPlantTest::adoptHost() {
    module_->attachToHost(GetParam(), host_->nativeHandle());
}

void CheckPlantTest::releaseHost() {
    if (module_)
        module_->Database1.close();
}

void CheckPlantTest::setCompany(double codigoEmpresa) {
    module_->SetEmpresa(codigoEmpresa);
}

void CheckPlantTest::exec(const QString& sql, const std::vector<db::Value>& values) {
    db::Query q(*host_, sql);
    for (size_t i = 0; i < values.size(); ++i)
        q.bind(QStringLiteral("p%1").arg(i + 1), values[i]);
    q.exec();
}

void CheckPlantTest::execAsAdministrator(const QString& sql) {
    admin_->executeScript(sql);
}

// Carcass 15 gets record 2000000000000 + 15 - 14 = 2000000000001. Values bind by name, so :p7
// (peso) may stand before :p6 (situacao) in the SQL.
void CheckPlantTest::insertCheck(int id, int carcaca, int banda, const QDateTime& when, const char* situacao,
                                 double peso) {
    // Carcasses 1 to 14 are of the head office (records 1000000000001...), 15 and 16 of the branch.
    const qint64 registro =
        carcaca <= 14 ? qint64{1000000000000} + carcaca : qint64{2000000000000} + carcaca - 14;
    exec(QStringLiteral("insert into zelta_pec.carcaca_pesagem_conferencia (id_carcaca_pesagem_conferencia, "
                        "id_carcaca_pesagem, id_registro_abate, banda, data_conferencia, peso_conferencia, "
                        "nome_terminal, etiqueta_rastreabilidade, usuario_conferencia, situacao) "
                        "values (:p1, :p2, :p3, :p4, :p5, :p7, 'BALANCA01', 'R', 'OPERADOR', :p6)"),
         {id, carcaca, registro, banda, when, situacao, peso});
}

QDateTime at(const QDate& day, int offset, const QTime& time) {
    return QDateTime(day.addDays(offset), time);
}
