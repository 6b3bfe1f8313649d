#include "pesquisaplant.h"
#include "pesquisasql.h"

#include "error.h"

#include <QRegularExpression>

namespace {

using db::Backend;
using pesquisa::ModoCaixa;
using pesquisa::PesquisaPresenter;

QStringList codigos(const db::ResultSet& r) {
    QStringList c;
    for (int i = 0; i < r.rowCount(); ++i)
        c << r.at(i, 0).toString();
    c.sort();
    return c;
}

class Pesquisa : public PesquisaPlant {};

struct CasoFiltro {
    const char* operador;
    ModoCaixa modo;
    int coluna; // 0 CODIGO, 1 DESCRICAO
    const char* texto;
    QStringList esperados;
};

// Each operator and case mode against the seed's chambers.
TEST_P(Pesquisa, OperadoresEModosDeCaixa) {
    const CasoFiltro casos[] = {
        {"Contendo", ModoCaixa::Maiusculas, 1, "fria 0", {"C01", "C02"}},
        {"Iniciado", ModoCaixa::Maiusculas, 1, " camara fria 1 ", {"C10"}},
        {"Finalizado", ModoCaixa::Minusculas, 1, "FILIAL", {"C10"}},
        {"Iniciado", ModoCaixa::Minusculas, 0, "c0", {"C01", "C02"}},
        {"Contendo", ModoCaixa::Identico, 1, "FRIA 10", {"C10"}},
        {"=", ModoCaixa::Identico, 1, "CAMARA FRIA 02 - RESFRIAMENTO", {"C02"}},
        {"=", ModoCaixa::Identico, 1, "camara fria 02 - resfriamento", {}},
        {"=", ModoCaixa::Maiusculas, 1, "camara fria 02 - resfriamento", {"C02"}},
        {"<", ModoCaixa::Identico, 0, "C02", {"C01"}},
        {"<=", ModoCaixa::Identico, 0, "C02", {"C01", "C02"}},
        {">", ModoCaixa::Identico, 0, "C01", {"C02", "C10"}},
        {">=", ModoCaixa::Identico, 0, "C02", {"C02", "C10"}},
        {"<>", ModoCaixa::Identico, 0, "C02", {"C01", "C10"}},
    };
    PesquisaPresenter p(*database_);
    p.abre(pesquisa::linhasVariante(sqlCamaras()));
    ASSERT_EQ(p.colunas().size(), 3);
    for (const CasoFiltro& caso : casos) {
        SCOPED_TRACE(std::string(caso.operador) + " " + caso.texto);
        p.pesquisa(p.colunas()[caso.coluna], QString::fromUtf8(caso.operador), caso.modo,
                   QString::fromUtf8(caso.texto));
        EXPECT_EQ(codigos(p.resultado()), caso.esperados);
    }
    // "&Idêntico" with LIKE: PostgreSQL tells the cases apart; SQLite's LIKE does not (ASCII letters).
    p.pesquisa(p.colunas()[1], QStringLiteral("Contendo"), ModoCaixa::Identico, QStringLiteral("fria"));
    EXPECT_EQ(p.resultado().rowCount(), GetParam() == Backend::PostgreSQL ? 0 : 3);
}

// Searching again replaces the filter: one WHERE marker line and one filter line, before the sort.
TEST_P(Pesquisa, PesquisarDuasVezesDeixaUmaClausulaWhere) {
    PesquisaPresenter p(*database_);
    p.abre(pesquisa::linhasVariante(sqlCamaras()));
    p.ordena(p.colunas()[1]);
    p.pesquisa(p.colunas()[1], QStringLiteral("Contendo"), ModoCaixa::Maiusculas, QStringLiteral("fria"));
    p.pesquisa(p.colunas()[0], QStringLiteral("="), ModoCaixa::Identico, QStringLiteral("C10"));
    EXPECT_EQ(p.linhas().count(QStringLiteral("/* Clausula WHERE */")), 1);
    EXPECT_EQ(p.linhas().filter(QStringLiteral("WHERE ")).size(), 2) << p.linhas().join('\n').toStdString();
    EXPECT_EQ(p.linhas().filter(QRegularExpression(QStringLiteral("^WHERE "))).size(), 1);
    EXPECT_EQ(codigos(p.resultado()), QStringList{QStringLiteral("C10")});
    const qsizetype where = p.linhas().indexOf(QStringLiteral("/* Clausula WHERE */"));
    const qsizetype order = p.linhas().indexOf(QStringLiteral("/* Clausula ORDER BY */"));
    EXPECT_EQ(order, where + 2);
    EXPECT_TRUE(p.linhas().last().startsWith(QStringLiteral("ORDER BY ")))
        << p.linhas().join('\n').toStdString();
}

// A search text full of SQL is a value: it matches literally (a chamber so named) or not at all, and
// the plant is left as it was.
TEST_P(Pesquisa, TextoComSqlEComparadoLiteralmente) {
    const QString nomeEstranho = QStringLiteral("CAMARA 'X'; DROP TABLE zelta_mat.camara; -- /* 50% */");
    db::Query(
        *admin_,
        QStringLiteral("insert into zelta_mat.camara (id_camara, codigo_camara, descricao, codigo_empresa, "
                       "codigo_almoxarifado, capacidade_cabecas, ativa) values (9, 'C99', :d, 1, 10, 1, 1)"))
        .bind(u"d", nomeEstranho)
        .exec();
    const qint64 antes = camaras();
    const char* textos[] = {"x'; delete from zelta_mat.camara; --",
                            "' or '1'='1",
                            "\" or 1=1 --",
                            "C01'/*",
                            "*/; select 1;",
                            "%' --"};
    PesquisaPresenter p(*database_);
    p.abre(pesquisa::linhasVariante(sqlCamaras()));
    for (const char* texto : textos) {
        for (const char* operador : {"=", "Contendo", "Iniciado"}) {
            SCOPED_TRACE(std::string(operador) + " " + texto);
            p.pesquisa(p.colunas()[1], QString::fromUtf8(operador), ModoCaixa::Identico,
                       QString::fromUtf8(texto));
            EXPECT_EQ(p.resultado().rowCount(), 0);
        }
    }
    p.pesquisa(p.colunas()[1], QStringLiteral("="), ModoCaixa::Identico, nomeEstranho);
    EXPECT_EQ(codigos(p.resultado()), QStringList{QStringLiteral("C99")});
    p.pesquisa(p.colunas()[1], QStringLiteral("Contendo"), ModoCaixa::Maiusculas,
               QStringLiteral("'x'; drop"));
    EXPECT_EQ(codigos(p.resultado()), QStringList{QStringLiteral("C99")});
    EXPECT_EQ(camaras(), antes);
}

// The column comes from the query's own list, quoted: a name with a double quote in it still names
// that column; a name not in the list is refused.
TEST_P(Pesquisa, ColunaDaPropriaConsultaEntreAspas) {
    PesquisaPresenter p(*database_);
    p.abre(pesquisa::linhasVariante(
        QStringLiteral("select codigo_camara \"COD\"\"X\", descricao from zelta_mat.camara")));
    ASSERT_EQ(p.colunas()[0], QStringLiteral("COD\"X"));
    p.pesquisa(p.colunas()[0], QStringLiteral("="), ModoCaixa::Identico, QStringLiteral("C02"));
    EXPECT_EQ(codigos(p.resultado()), QStringList{QStringLiteral("C02")});
    p.ordena(p.colunas()[0]);
    EXPECT_EQ(codigos(p.resultado()), QStringList{QStringLiteral("C02")});
    const qint64 antes = camaras();
    EXPECT_THROW(p.pesquisa(QStringLiteral("1=1; delete from zelta_mat.camara; --"), QStringLiteral("="),
                            ModoCaixa::Identico, QStringLiteral("x")),
                 db::Error);
    EXPECT_EQ(camaras(), antes);
}

// The fourth variant's statement, rebuilt from the caller's SQL, with the active filter line.
TEST_P(Pesquisa, RelatorioComFiltroDeAtivos) {
    db::Query(*admin_, QStringLiteral("update zelta_mat.camara set ativa = 0 where codigo_camara = 'C02'"))
        .exec();
    PesquisaPresenter p(*database_);
    const QStringList base = pesquisa::linhasRelatorio(sqlCamaras());
    p.abre(base);
    const QString ativo = p.colunas()[2];
    p.pesquisa(p.colunas()[1], QStringLiteral("Contendo"), ModoCaixa::Maiusculas, {}, base,
               QStringLiteral(" AND ") + ativo + QStringLiteral(" = 1 "));
    EXPECT_EQ(codigos(p.resultado()), (QStringList{QStringLiteral("C01"), QStringLiteral("C10")}));
    p.pesquisa(p.colunas()[1], QStringLiteral("Contendo"), ModoCaixa::Maiusculas, {}, base,
               QStringLiteral(" AND ") + ativo + QStringLiteral(" = 0 "));
    EXPECT_EQ(codigos(p.resultado()), QStringList{QStringLiteral("C02")});
    EXPECT_EQ(p.linhas().count(QStringLiteral("/* Clausula WHERE */")), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, Pesquisa, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

// ---- Without a database ----

TEST(PesquisaPredicado, ValorSempreVinculado) {
    struct Caso {
        const char* operador;
        const char* comparacao;
        const char* valor;
    };
    const Caso casos[] = {
        {"Contendo", "LIKE :VALOR", "%ab%"},
        {"Iniciado", "LIKE :VALOR", "ab%"},
        {"Finalizado", "LIKE :VALOR", "%ab"},
        {"=", "= :VALOR", "ab"},
        {"<", "< :VALOR", "ab"},
        {"<=", "<= :VALOR", "ab"},
        {">", "> :VALOR", "ab"},
        {">=", ">= :VALOR", "ab"},
        {"<>", "<> :VALOR", "ab"},
    };
    for (const Caso& c : casos) {
        const pesquisa::Predicado p =
            pesquisa::predicado(QString::fromUtf8(c.operador), QStringLiteral("  ab "));
        EXPECT_EQ(p.comparacao, QString::fromUtf8(c.comparacao)) << c.operador;
        EXPECT_EQ(p.valor, QString::fromUtf8(c.valor)) << c.operador;
    }
    EXPECT_THROW(pesquisa::predicado(QStringLiteral("OR 1=1"), QStringLiteral("x")), db::Error);
}

// Variant 5, "Iniciado", text ab in "&Maiúsculas": the upper-cased column LIKE the bound AB%.
TEST(PesquisaPredicado, LinhaDoFiltro) {
    const QStringList linhas = pesquisa::comFiltro(
        pesquisa::linhasVariante(QStringLiteral("select 1 X")), QStringLiteral("X"), ModoCaixa::Maiusculas,
        pesquisa::predicado(QStringLiteral("Iniciado"),
                            pesquisa::valorNoModo(QStringLiteral("ab"), ModoCaixa::Maiusculas)));
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("SELECT * FROM ("), QStringLiteral("select 1 X"),
                                   QStringLiteral(") T"), QStringLiteral("/* Clausula WHERE */"),
                                   QStringLiteral("WHERE Upper(\"X\") LIKE :VALOR"),
                                   QStringLiteral("/* Clausula ORDER BY */")}));
    EXPECT_EQ(pesquisa::predicado(QStringLiteral("Iniciado"),
                                  pesquisa::valorNoModo(QStringLiteral("ab"), ModoCaixa::Maiusculas))
                  .valor,
              QStringLiteral("AB%"));
}

} // namespace
