#include "checklistfixture.h"

#include "datagrid.h"
#include "datagridmodel.h"
#include "query.h"

#include <QApplication>

void CheckListTest::SetUp() {
    PESAGEM_REQUIRE_BACKEND(GetParam());
    scopedFeedback_ = std::make_unique<ui::ScopedFeedback>(feedback_);
    scopedErrors_ = std::make_unique<ui::ScopedErrorHandler>([this](const QString& message) { errors_ << message; });
    setTerminal("BALANCA01");
    plant_ = std::make_unique<testsupport::Plant>(GetParam());
    module_ = std::make_unique<TDataModule_Library>();
    DataModule_Library = module_.get();
    loginAs(QString::fromLatin1(testsupport::Plant::kOperator), QString::fromLatin1(testsupport::Plant::kOperatorPassword));
}

void CheckListTest::TearDown() {
    form_.reset();
    if (DataModule_Library == module_.get())
        DataModule_Library = nullptr;
    module_.reset();
    host_.reset();
    plant_.reset();
    scopedErrors_.reset();
    scopedFeedback_.reset();
}

void CheckListTest::loginAs(const QString& user, const QString& password) {
    module_->Database1.close();
    host_ = plant_->openAs(user, password);
    module_->attachToHost(GetParam(), host_->nativeHandle());
}

void CheckListTest::setCompany(double codigoEmpresa) { module_->SetEmpresa(codigoEmpresa); }

void CheckListTest::exec(const QString& sql, const std::vector<db::Value>& values) {
    db::Query q(*host_, sql);
    for (size_t i = 0; i < values.size(); ++i)
        q.bind(QStringLiteral("p%1").arg(i + 1), values[i]);
    q.exec();
}

void CheckListTest::insertCheck(int id, int carcaca, int banda, const QDateTime& when, const char* situacao) {
    // Carcasses 1 to 14 are of the head office (records 1000000000001...), 15 and 16 of the branch.
    const qint64 registro = carcaca <= 14 ? qint64{1000000000000} + carcaca : qint64{2000000000000} + carcaca - 14;
    exec(QStringLiteral("insert into zelta_pec.carcaca_pesagem_conferencia (id_carcaca_pesagem_conferencia, "
                        "id_carcaca_pesagem, id_registro_abate, banda, data_conferencia, peso_conferencia, "
                        "nome_terminal, etiqueta_rastreabilidade, usuario_conferencia, situacao) "
                        "values (:p1, :p2, :p3, :p4, :p5, 100.5, 'BALANCA01', 'R', 'OPERADOR', :p6)"),
         {id, carcaca, registro, banda, when, situacao});
}

TF_PesagemConferenciaCarcaca& CheckListTest::openList() {
    form_ = std::make_unique<TF_PesagemConferenciaCarcaca>();
    form_->show();
    return *form_;
}

QStringList CheckListTest::gridRows() const {
    const ui::DataGridModel* model = form_->grdConferenciaCarcaca()->model();
    const int rows = model->result() ? model->result()->rowCount() : 0;
    QStringList out;
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << model->displayText(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

QString CheckListTest::footerQuantity() const { return form_->grdConferenciaCarcaca()->footerText(3); }

QString terminalRefusal(const QString& terminal) {
    return QStringLiteral("error|Erro|Terminal: ") + terminal +
           QStringLiteral(". É necessário parametrizar a Balança / Leitor para esta estação!");
}

QDateTime at(const QDate& day, int offset, const QTime& time) { return QDateTime(day.addDays(offset), time); }
