/*
 * Checks how a box number is made: first the plain formatting of an integer by a picture, then the
 * whole number drawn from a database, on SQLite and on PostgreSQL. The database tests call
 * prepara, which writes the numbering parameters and the line's factory code and sets the
 * sequence, and then pass a record from etiqueta to GerarNumeroCaixa. That call answers in two
 * ways, by the returned text and by the factory code it leaves in the record, so most of the tests
 * check both.
 */
#include "labels/tests/dadosfixture.h"

#include "labels/numerocaixa.h"

#include <limits>
#include <optional>

namespace {

struct CasoFormato {
    qint64 valor;
    const char* formato;
    const char* esperado;
};

TEST(FormataNumeroCaixa, Pictures) {
    // Digits fill the picture from the right and literals keep their place, so 1234 in 000-000
    // gives 001-234. A 0 pads and a # does not; a number longer than its picture keeps all its
    // digits.
    const CasoFormato casos[] = {
        {1234, "00000000", "00001234"},
        {1234, "########", "1234"},
        {1234, "CX-000000", "CX-001234"},
        {1234, "000-000", "001-234"},
        {12345678, "0000", "12345678"},
        {7, "##0", "7"},
        {1234, "000000/A", "001234/A"},
        {5, "#####0", "5"},
        {0, "000", "000"},
        {1234, "", "1234"},
        {-1234, "000000", "-001234"},
        // The lowest number has no positive counterpart (a seed of fuzz_zpl: signed overflow).
        {std::numeric_limits<qint64>::min(), "0", "-9223372036854775808"},
    };
    for (const CasoFormato& c : casos)
        EXPECT_EQ(formataNumeroCaixa(c.valor, QString::fromLatin1(c.formato)),
                  QString::fromLatin1(c.esperado))
            << c.valor << " " << c.formato;
}

class NumeroCaixa : public DadosTest {
  protected:
    // Company 1's numbering parameters (none when `formato` is not given and `semParametro`) and
    // line 1's factory code; the sequence's next value is 1234.
    void prepara(std::optional<QString> formato, int imprimeEmpresa, std::optional<int> codigoFabrica,
                 bool semParametro = false) {
        executa(QStringLiteral("update zelta_fis.empresa set sif = '1234' where codigo_empresa = 1"));
        executa(QStringLiteral(
                    "update zelta_pcp.linha_producao set codigo_fabrica = %1 where id_linha_producao = 1")
                    .arg(codigoFabrica ? QString::number(*codigoFabrica) : QStringLiteral("NULL")));
        // Having no parameter row is a different case from having a row whose picture is NULL.
        if (!semParametro)
            executa(QStringLiteral(
                        "insert into zelta_pcp.parametro_numero_etiqueta (id_parametro_numero_etiqueta, "
                        "codigo_empresa, formato_numero_caixa, imprime_empresa) values (1, 1, %1, %2)")
                        .arg(formato ? QStringLiteral("'%1'").arg(*formato) : QStringLiteral("NULL"))
                        .arg(imprimeEmpresa));
        // Set again on each call, so every case of a loop starts at 1234.
        posicionaSequencia(QStringLiteral("zelta_pcp.sq_numero_caixa"), 1234);
    }
    TEtiqueta etiqueta(double linha = 1) {
        TEtiqueta e;
        e.idLinhaProducao = linha;
        // A stale value, to show that the call overwrites it, with empty text when there is no
        // code.
        e.codigoFabricaCodBar = QStringLiteral("antigo");
        return e;
    }
};

struct CasoNumero {
    const char* nome;
    std::optional<QString> formato;
    int imprimeEmpresa;
    std::optional<int> codigoFabrica;
    bool semParametro;
    const char* esperado;
    const char* fabricaLida;
};

TEST_P(NumeroCaixa, ComParametrosDaEmpresa) {
    // When the company is printed, the factory code follows in three digits: 00001234 and 7 give
    // 00001234007. A missing or empty picture means eight digits. A line without a code gives
    // empty text only if the company is to be printed.
    const CasoNumero casos[] = {
        {"sem formato, com fábrica", std::nullopt, 1, 7, false, "00001234007", "7"},
        {"sem formato, sem imprimir empresa", std::nullopt, 0, 7, false, "00001234", "7"},
        {"formato com texto", QStringLiteral("CX000000"), 1, 12, false, "CX001234012", "12"},
        {"formato vazio", QStringLiteral(""), 1, 3, false, "00001234003", "3"},
        {"linha sem código de fábrica", std::nullopt, 1, std::nullopt, false, "", ""},
        {"sem fábrica nem empresa impressa", QStringLiteral("000000"), 0, std::nullopt, false, "001234", ""},
        {"empresa sem parâmetros", std::nullopt, 0, 9, true, "00001234", "9"},
    };
    for (const CasoNumero& c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("delete from zelta_pcp.parametro_numero_etiqueta"));
        prepara(c.formato, c.imprimeEmpresa, c.codigoFabrica, c.semParametro);
        TEtiqueta e = etiqueta();
        EXPECT_EQ(GerarNumeroCaixa(e, *database_), QString::fromLatin1(c.esperado));
        EXPECT_EQ(e.codigoFabricaCodBar, QString::fromLatin1(c.fabricaLida));
    }
}

TEST_P(NumeroCaixa, ValorDaSequenciaNaoVoltaDepoisDeUmaFalha) {
    prepara(std::nullopt, 1, std::nullopt);
    TEtiqueta e = etiqueta();
    // This call fails for want of a factory code but has already used up 1234, so the next number
    // is 1235.
    EXPECT_EQ(GerarNumeroCaixa(e, *database_), QString());
    executa(
        QStringLiteral("update zelta_pcp.linha_producao set codigo_fabrica = 7 where id_linha_producao = 1"));
    EXPECT_EQ(GerarNumeroCaixa(e, *database_), QStringLiteral("00001235007"));
    EXPECT_EQ(GerarNumeroCaixa(e, *database_), QStringLiteral("00001236007"));
}

TEST_P(NumeroCaixa, LinhaInexistenteNaoTemFabricaNemEmpresa) {
    prepara(std::nullopt, 1, 7);
    TEtiqueta e = etiqueta(99);
    EXPECT_EQ(GerarNumeroCaixa(e, *database_), QStringLiteral("00001234"));
    EXPECT_EQ(e.codigoFabricaCodBar, QString());
}

TEST_P(NumeroCaixa, ErroDoBancoDaEmpresaDaTextoVazio) {
    prepara(std::nullopt, 0, 7);
    executa(GetParam() == db::Backend::PostgreSQL
                ? QStringLiteral("drop sequence zelta_pcp.sq_numero_caixa")
                : QStringLiteral("delete from zelta.sequencia "
                                 "where nome = 'zelta_pcp.sq_numero_caixa'"));
    TEtiqueta e = etiqueta();
    EXPECT_EQ(GerarNumeroCaixa(e, *database_), QString());
    // The factory code reaches the record even though no number could be drawn.
    EXPECT_EQ(e.codigoFabricaCodBar, QStringLiteral("7"));
}

INSTANTIATE_TEST_SUITE_P(Backends, NumeroCaixa,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
