#include "station/tests/estacaofixture.h"

#include "db/query.h"
#include "station/estornopresenter.h"
#include "testsupport/time_zone.h"

#include <tuple>

using db::Backend;

namespace {

// The seeded line's chamber summary (counted by hand in grades_test.cpp) as (slaughter day after the
// check date's day before, chamber, in chamber, checked, to check, remaining).
struct LinhaResumo {
    int dia;
    const char* camara;
    double total;
    double conferidas;
    double conferir;
    double restantes;
};
const std::vector<LinhaResumo> kResumo = {
    {0, "C01", 8, 3, 8, 5}, {1, "C01", 11, 2, 11, 9}, {1, "C02", 7, 1, 5, 4}};

void confereResumo(const std::vector<ResumoCamaraLinha>& resumo, const QDate& ontem) {
    ASSERT_EQ(resumo.size(), kResumo.size());
    for (size_t i = 0; i < resumo.size(); ++i) {
        SCOPED_TRACE(i);
        const LinhaResumo& e = kResumo[i];
        EXPECT_EQ(resumo[i].dataAbate, db::wallClock(ontem.addDays(e.dia)));
        EXPECT_EQ(db::Value(resumo[i].dataAbate).toString(), ontem.addDays(e.dia).toString("dd/MM/yyyy"));
        EXPECT_EQ(resumo[i].codigoCamara, QString::fromLatin1(e.camara));
        EXPECT_DOUBLE_EQ(resumo[i].cabecasCamara, e.total);
        EXPECT_DOUBLE_EQ(resumo[i].cabecasPesadas, e.conferidas);
        EXPECT_DOUBLE_EQ(resumo[i].conferir.value_or(-999), e.conferir);
        EXPECT_DOUBLE_EQ(resumo[i].restantes.value_or(-999), e.restantes);
    }
}

// (backend, zone, whether the check date itself is the zone's gap day; otherwise the day before it
// is, with the older lot dated on it).
using CasoZona = std::tuple<Backend, testsupport::GapZone, bool>;

class DatasNaEstacao : public EstacaoTest {};

// The station with the process's zone skipping a midnight: the plant's dates are wall-clock values,
// read, shown and bound again as stored.
class DatasPorFuso : public testsupport::PlantTestBase, public ::testing::WithParamInterface<CasoZona> {
  protected:
    void TearDown() override {
        estorno_.reset();
        estacao_.reset();
        testsupport::PlantTestBase::TearDown();
    }
    Backend backend() const override { return std::get<0>(GetParam()); }
    const testsupport::GapZone& zona() const { return std::get<1>(GetParam()); }
    QDate diaConferencia() const {
        return std::get<2>(GetParam()) ? zona().gapDay : zona().gapDay.addDays(1);
    }
    ConferenciaCarcacaDetalhePresenter& abre() {
        ContextoEstacao c;
        c.idLinhaProducao = 1;
        c.codigoEmpresa = 1;
        c.dataConferencia = diaConferencia();
        c.nomeTerminal = QStringLiteral("BALANCA01");
        c.taraPesagemCarcaca = 2.4;
        c.ultimasConferenciasCarcacas = 1;
        c.quantidadePesagensExibicao = 10;
        c.exibirPesoAbate = 1;
        c.bloqueiaQuarteioPesagemConf = 2;
        c.tipoLeitor = QStringLiteral("L");
        estacao_ = std::make_unique<ConferenciaCarcacaDetalhePresenter>(*database_, c, avisos_, nullptr,
                                                                        [this] { return agora_; });
        estacao_->abre();
        return *estacao_;
    }
    bool identifica(const QString& etiqueta) {
        if (!estacao_->pesagemAberta())
            estacao_->btnAbrirPesagemClick();
        estacao_->setEtiqueta(etiqueta);
        estacao_->edtManualIDExit();
        return !estacao_->etiquetaRecusada();
    }

    AvisosGravados avisos_;
    qint64 agora_ = 1000;
    std::unique_ptr<ConferenciaCarcacaDetalhePresenter> estacao_;
    std::unique_ptr<EstornoPresenter> estorno_;
};

TEST_P(DatasPorFuso, GradesIdentificacaoConfirmacaoEEstornoMostramAsDatasGravadas) {
    const testsupport::ScopedTimeZone fuso(zona().zone);
    const QDate hoje = diaConferencia();
    const QDate ontem = hoje.addDays(-1);
    testsupport::moveSeedDays(*admin_, ontem);

    auto& estacao = abre();
    EXPECT_TRUE(avisos_.mensagens.empty());
    // Chamber summary: every slaughter day, none dropped.
    confereResumo(estacao.resumoCamara(), ontem);
    // Latest weighings: the day's seven, each with its lot's date.
    const auto& pesagens = estacao.pesagens();
    ASSERT_EQ(pesagens.size(), 7u);
    for (const PesagemConferenciaLinha& l : pesagens) {
        SCOPED_TRACE(l.idCarcacaPesagemConferencia);
        const QDate dia = l.idCarcacaPesagemConferencia <= 4 ? ontem : hoje;
        EXPECT_EQ(l.dataAbate, db::wallClock(dia));
        EXPECT_EQ(db::Value(l.dataAbate).toString(), dia.toString("dd/MM/yyyy"));
    }

    // Already checked: the refusal gives the stored date and time of the check.
    EXPECT_FALSE(identifica(QStringLiteral("R100000000000110")));
    ASSERT_EQ(avisos_.mensagens.size(), 1u);
    EXPECT_EQ(avisos_.mensagens[0].texto,
              QStringLiteral("\rOperação não permitida! Esta Etiqueta foi lida em "
                             "%1 08:00:00 no terminal BALANCA01")
                  .arg(hoje.toString("dd/MM/yyyy")));
    avisos_.mensagens.clear();

    // A half of the older lot: its slaughter date shows, and its weighing is stored.
    ASSERT_TRUE(identifica(QStringLiteral("R100000000000410")));
    ASSERT_TRUE(estacao.dadosEtiqueta().has_value());
    EXPECT_EQ(estacao.dadosEtiqueta()->dataAbate, db::wallClock(ontem));
    estacao.LeituraGenerica({0.0, true, false}); // the scale empty after the refused half
    estacao.LeituraGenerica({90.0, false, false});
    estacao.LeituraGenerica({90.0, true, false});
    ASSERT_TRUE(estacao.exibicao().confirmaHabilitado);
    estacao.btnConfirmaClick();
    EXPECT_TRUE(avisos_.mensagens.empty());
    db::Query gravada(*admin_,
                      QStringLiteral("select data_conferencia from zelta_pec.carcaca_pesagem_conferencia "
                                     "where etiqueta_rastreabilidade = 'R100000000000410' "
                                     "and situacao = 'L'"));
    gravada.open();
    ASSERT_EQ(gravada.rowCount(), 1);
    EXPECT_TRUE(gravada.first(u"data_conferencia").toDateTime().isValid());

    // The reversal's latest weighing of the terminal on the check date.
    estorno_ = std::make_unique<EstornoPresenter>(*database_, estacao, avisos_);
    estorno_->abre();
    EXPECT_EQ(estorno_->etiqueta(), QStringLiteral("R100000000000310"));
    ASSERT_TRUE(estorno_->dados().has_value());
    EXPECT_EQ(estorno_->dados()->dataAbate, db::wallClock(ontem));
}

std::string nomeCasoZona(const ::testing::TestParamInfo<CasoZona>& info) {
    return testsupport::backendLabel({std::get<0>(info.param), info.index}) + "_" +
           std::get<1>(info.param).label +
           (std::get<2>(info.param) ? "_ConferenciaNoSalto" : "_AbateNoSalto");
}

INSTANTIATE_TEST_SUITE_P(Fusos, DatasPorFuso,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                                            ::testing::ValuesIn(testsupport::gapZones()), ::testing::Bool()),
                         nomeCasoZona);

// The chamber summary takes each slaughter date by its day, whatever form the lot's date is stored
// in: the older lot, and one of the two lots of the check date, get the form; the other keeps the
// seed's.
TEST_P(DatasNaEstacao, ResumoIndependeDaFormaGravadaDaDataDoLote) {
    struct Forma {
        const char* nome;
        const char* texto; // %1: the day
        bool soSqlite;     // a text only SQLite keeps as written
    };
    const std::vector<Forma> formas = {
        {"data_so", "%1", false},
        {"minutos", "%1 00:00", false},
        {"fracao_de_segundo", "%1 00:00:00.5", false},
        {"microssegundos", "%1 00:00:00.123456", false},
        {"nanossegundos", "%1 00:00:00.123456789", true},
        {"com_T", "%1T00:00:00", false},
        {"com_hora", "%1 10:30:00", false},
        {"fim_do_dia", "%1 23:59:59.999999", false},
    };
    const QDate hoje = hoje_;
    for (const Forma& f : formas) {
        if (f.soSqlite && GetParam() != Backend::SQLite)
            continue;
        SCOPED_TRACE(f.nome);
        testsupport::moveSeedDays(*admin_, hoje.addDays(-1));
        for (const auto& [lote, dia] : {std::pair{1, hoje.addDays(-1)}, std::pair{3, hoje}}) {
            db::Query q(*admin_, QStringLiteral("update zelta_pec.lote_abate set data = :data "
                                                "where id_lote_abate = :lote"));
            q.bind(u"data", QString::fromLatin1(f.texto).arg(dia.toString(Qt::ISODate))).bind(u"lote", lote);
            q.exec();
        }
        auto& estacao = abre();
        confereResumo(estacao.resumoCamara(), hoje.addDays(-1));
        EXPECT_TRUE(avisos_.mensagens.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DatasNaEstacao, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
