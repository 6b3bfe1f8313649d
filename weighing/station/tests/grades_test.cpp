#include "station/tests/estacaofixture.h"

#include <QDate>

#include <algorithm>

using db::Backend;

namespace {

class Grades : public EstacaoTest {};

// One chamber row as (slaughter day relative to today, chamber, in chamber, checked, to check,
// remaining); a null count to check is written as -999.
struct Linha {
    int dia;
    const char* camara;
    double total;
    double conferidas;
    double conferir;
    double restantes;
};

std::vector<Linha> linhas(const std::vector<ResumoCamaraLinha>& resumo, const QDate& hoje) {
    std::vector<Linha> l;
    for (const ResumoCamaraLinha& r : resumo)
        l.push_back({static_cast<int>(hoje.daysTo(r.dataAbate.date())), nullptr, r.cabecasCamara,
                     r.cabecasPesadas, r.conferir.value_or(-999), r.restantes.value_or(-999)});
    return l;
}

struct CasoResumo {
    const char* nome;
    const char* mudanca; // SQL run on the plant first (none when empty)
    std::vector<Linha> esperado;
};

// The seeded line 1 today, counted by hand. Check weighings of today: released halves 1/1, 1/2,
// 2/1 (carcasses slaughtered yesterday, chamber C01), 5/1 and 6/1 (today, C01) and 6/2 (today, its
// own address in C02); 3/1 is pending. Opening items: every half of carcasses 1-10 and 12-14 except
// 11 (none); carcass 8 marked 0. Half 1 addresses: C01 for 1-6, 9, 10, 13, 14; C02 for 7, 8, 11, 12.
// Half 2 as half 1 except carcass 6 (C02).
//   yesterday C01: halves 1 4 + halves 2 4 = 8, all marked; checked 2 + 1.
//   today C01: halves 1 of 5, 6, 9, 10, 13, 14 (6) + halves 2 of 5, 9, 10, 13, 14 (5) = 11; checked 2.
//   today C02: halves 1 of 7, 8, 12 (3, marked 2) + halves 2 of 6, 7, 8, 12 (4, marked 3) = 7; checked 1.
const std::vector<CasoResumo>& casosResumo() {
    static const std::vector<CasoResumo> casos = {
        {"marcadas", "", {{-1, "C01", 8, 3, 8, 5}, {0, "C01", 11, 2, 11, 9}, {0, "C02", 7, 1, 5, 4}}},
        {"todas",
         "update zelta_pcp.parametros set bloqueia_quarteio_pesagem_conf = 1",
         {{-1, "C01", 8, 3, 8, 5}, {0, "C01", 11, 2, 11, 9}, {0, "C02", 7, 1, 7, 6}}},
        // Another value: nothing to check, so the remaining count is negative.
        {"nenhuma",
         "update zelta_pcp.parametros set bloqueia_quarteio_pesagem_conf = 3",
         {{-1, "C01", 8, 3, 0, -3}, {0, "C01", 11, 2, 0, -2}, {0, "C02", 7, 1, 0, -1}}},
        // Half 2 counts in the chamber only with the cattle parameter (checked halves 2 still count).
        {"sem_banda_2",
         "update zelta_pec.parametros set utiliza_desclassificacao_banda = 0",
         {{-1, "C01", 4, 3, 4, 1}, {0, "C01", 6, 2, 6, 4}, {0, "C02", 3, 1, 2, 1}}},
        // Half 2 counts once for each cattle parameter row that says so (both companies' rows now).
        {"banda_2_duas_vezes",
         "update zelta_pec.parametros set utiliza_desclassificacao_banda = 1",
         {{-1, "C01", 12, 3, 12, 9}, {0, "C01", 16, 2, 16, 14}, {0, "C02", 11, 1, 8, 7}}},
        // A chamber without a released weighing is absent (6/2 pending now).
        {"sem_liberada",
         "update zelta_pec.carcaca_pesagem_conferencia set situacao = 'P' "
         "where id_carcaca_pesagem_conferencia = 7",
         {{-1, "C01", 8, 3, 8, 5}, {0, "C01", 11, 2, 11, 9}}},
    };
    return casos;
}

TEST_P(Grades, ResumoPorCamaraContadoAMao) {
    for (const CasoResumo& caso : casosResumo()) {
        SCOPED_TRACE(caso.nome);
        estacao_.reset();
        freshPlant();
        if (*caso.mudanca)
            executa(QString::fromUtf8(caso.mudanca));
        auto& estacao = abre();
        const std::vector<ResumoCamaraLinha>& resumo = estacao.resumoCamara();
        ASSERT_EQ(resumo.size(), caso.esperado.size());
        const std::vector<Linha> obtido = linhas(resumo, hoje_);
        for (size_t i = 0; i < resumo.size(); ++i) {
            SCOPED_TRACE(i);
            const Linha& e = caso.esperado[i];
            EXPECT_EQ(obtido[i].dia, e.dia);
            EXPECT_EQ(resumo[i].codigoCamara, QString::fromLatin1(e.camara));
            EXPECT_DOUBLE_EQ(obtido[i].total, e.total);
            EXPECT_DOUBLE_EQ(obtido[i].conferidas, e.conferidas);
            EXPECT_DOUBLE_EQ(obtido[i].conferir, e.conferir);
            EXPECT_DOUBLE_EQ(obtido[i].restantes, e.restantes);
        }
    }
}

TEST_P(Grades, UltimasPesagensDezTodasOuNenhuma) {
    // Twelve more pending weighings of today on line 1 (ids 101 to 112), 19 in all.
    for (int i = 1; i <= 12; ++i)
        executa(QStringLiteral(
                    "insert into zelta_pec.carcaca_pesagem_conferencia (id_carcaca_pesagem_conferencia, "
                    "id_carcaca_pesagem, id_registro_abate, banda, data_conferencia, peso_conferencia, "
                    "nome_terminal, etiqueta_rastreabilidade, usuario_conferencia, situacao) values "
                    "(%1, 7, 1000000000007, 1, {sysdate}, 100, 'OUTRO', 'R100000000000710', 'OPERADOR', 'P')")
                    .arg(100 + i));
    // Another line's and another day's weighings never appear.
    executa(QStringLiteral(
        "insert into zelta_pec.carcaca_pesagem_conferencia (id_carcaca_pesagem_conferencia, "
        "id_carcaca_pesagem, id_registro_abate, banda, data_conferencia, peso_conferencia, "
        "nome_terminal, etiqueta_rastreabilidade, usuario_conferencia, situacao) values "
        "(200, 15, 2000000000001, 1, {sysdate}, 100, 'OUTRO', 'R200000000000110', 'OPERADOR', 'L')"));
    struct Caso {
        int exibir;
        int quantidade;
        std::vector<qint64> ids;
    };
    std::vector<qint64> todas;
    for (qint64 id = 112; id > 100; --id)
        todas.push_back(id);
    for (qint64 id = 7; id >= 1; --id)
        todas.push_back(id);
    const std::vector<Caso> casos = {
        {1, 10, std::vector<qint64>(todas.begin(), todas.begin() + 10)},
        {1, 0, {}},
        {0, 10, todas},
        {2, 10, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.exibir * 100 + c.quantidade);
        ContextoEstacao contexto = this->contexto();
        contexto.ultimasConferenciasCarcacas = c.exibir;
        contexto.quantidadePesagensExibicao = c.quantidade;
        auto& estacao = abre(contexto);
        std::vector<qint64> ids;
        for (const PesagemConferenciaLinha& l : estacao.pesagens())
            ids.push_back(l.idCarcacaPesagemConferencia);
        EXPECT_EQ(ids, c.ids);
    }
    // The pending seeded weighing (3/1, 110.900 above its 110.250) and a released one.
    ContextoEstacao contexto = this->contexto();
    contexto.ultimasConferenciasCarcacas = 0;
    auto& estacao = abre(contexto);
    const auto& p = estacao.pesagens();
    const auto pendente =
        std::find_if(p.begin(), p.end(), [](const auto& l) { return l.idCarcacaPesagemConferencia == 4; });
    ASSERT_NE(pendente, p.end());
    EXPECT_EQ(pendente->situacao, "Pendente");
    EXPECT_TRUE(pendente->pesoFrioMaior);
    EXPECT_EQ(pendente->etiquetaRastreabilidade, "R100000000000310");
    EXPECT_DOUBLE_EQ(pendente->pesoConferencia, 110.9);
    EXPECT_EQ(pendente->descricaoEspecie, "VACA");
    EXPECT_EQ(pendente->sequencia, 3);
    EXPECT_EQ(pendente->numeroLote, 1);
    EXPECT_EQ(pendente->dataAbate.date(), hoje_.addDays(-1));
    const auto liberada =
        std::find_if(p.begin(), p.end(), [](const auto& l) { return l.idCarcacaPesagemConferencia == 7; });
    ASSERT_NE(liberada, p.end());
    EXPECT_EQ(liberada->situacao, "Liberada");
    EXPECT_FALSE(liberada->pesoFrioMaior);
    EXPECT_EQ(liberada->banda, 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, Grades, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
