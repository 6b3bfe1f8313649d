/*
 * Runs ValidarEtiqueta, BuscarRastreioOrigem and quantidadePecaRestante against a small plant
 * inserted by SQL, on SQLite and on PostgreSQL. The derived fixtures first run the SetUp of
 * Validacao and then add their own rows, so its ids and quantities underlie their expected
 * numbers. A typical test takes the record built by valida(), spoils fields or rows, hands it to
 * valida(e) and reads the verdict together with the messages gathered in mensagens. Single checks
 * sit in a table of Caso entries that kCasosRegistrados registers before main, while checks that
 * need a sequence of calls are TEST_P bodies. Validation can also write: it may set a generic
 * order's item to 'C', so the order of calls inside a test matters.
 */
#include "labels/tests/dadosfixture.h"

#include "labels/validacaoetiqueta.h"

#include <QChar>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Must stay above kCasosRegistrados: objects at namespace scope are initialised from top to bottom
// within a file, and that initialiser calls casosDeValidacao(), which copies this string. Further
// down, the table would read a QString that is not yet constructed.
const QString kOrdemNaoIniciada = QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!");

// Order 500 of company 1 programmed for today with item 501 (product P900 of group 90, active, 100
// planned with 5 % tolerance), lot 77, and a record that passes every check it asks for. Today is the
// server's date, read once: the checks compare with the server's clock.
class Validacao : public DadosTest {
  public:
    void SetUp() override {
        DadosTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function only, so it has
        // to be tested here before SQL is sent to a database that may not be ready. The derived
        // fixtures repeat the test for the same reason.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Later rows refer to earlier ones: item 501 names order 500 and product 900, the product
        // names group 90, and the group names family 1. The yield parameter case and the
        // traceability fixture depend on this chain, so changing an id here means changing it
        // there too.
        executa(
            QStringLiteral(
                "insert into zelta_pcp.familia (id_familia, descricao) values (1, 'BOVINOS');"
                "insert into zelta_pcp.grupo (id_grupo, descricao, id_familia) values (90, 'CORTES', 1);"
                "insert into zelta_pcp.grupo (id_grupo, descricao, id_familia) values (91, 'MIUDOS', 1);"
                "insert into zelta_ven.produto (sequencial_produto, codigo_produto, descricao, unidade, "
                "  id_grupo, codigo_unidade_medida, codigo_almoxarifado) values "
                "  (900, 'P900', 'PICANHA', 'KG', 90, 'KG', 10);"
                "insert into zelta_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, data_programacao) "
                "  values (500, 1, '%1');"
                "insert into zelta_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
                "  situacao, quantidade_produzir, tolerancia, quantidade_produzida) "
                "  values (501, 500, 900, 'A', 100, 5, 0);"
                "insert into zelta_pcp.parametro_lote (id_parametro_lote, codigo_empresa, numero_lote) "
                "  values (1, 1, 77);")
                .arg(dia(0)));
    }

    // Most optional checks are switched on by a flag of the record, and the flags for tare,
    // weight, piece limits and language are not set here. A case therefore sets the flag along
    // with the bad value: a tare of -1 alone still passes, as the entry "tara negativa sem
    // verificar" shows.
    static TEtiqueta valida() {
        TEtiqueta e;
        e.validaTesteira = true;
        e.idTabelaPcp = 500.0;
        e.idItemTabelaPcp = 501.0;
        e.numeroLote = 77;
        e.codigoProduto = QStringLiteral("P900");
        e.sequencialProduto = 900;
        e.unidadeMedidaProduto = QStringLiteral("KG");
        e.qtdPC = 10;
        e.qtdEtiquetas = 1;
        e.pesoLiquido = 15;
        e.tara = 0.5;
        e.idLinhaProducao = 1;
        e.dataProducao = QDateTime::currentDateTime();
        e.dataValidade = QDateTime::currentDateTime().addDays(30);
        return e;
    }

    // Clears the messages first, so that after several calls in one test mensagens and textos()
    // hold what the latest call showed and nothing older. The verdict comes back in the result,
    // the messages through the callback from mostra().
    ResultadoValidacao valida(const TEtiqueta& e) {
        mensagens.clear();
        return ValidarEtiqueta(e, *database_, mostra());
    }

    // An order counts as started through a history row with situation 'Iniciada', not through a
    // column of the order itself. Labels that use yield with origin 'D' and raw material returns
    // need it; without the row they end in kOrdemNaoIniciada.
    void iniciaOrdem() {
        executa(
            QStringLiteral("insert into zelta_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, "
                           "id_tabela_pcp, data_hora, situacao) values (1, 500, '%1', 'Iniciada')")
                .arg(dia(0)));
    }
};

// One row of the table: prepara spoils the record or the plant, and the last two fields are what
// the display must then receive. The entries are filled by position, so the order of the fields
// may not change without the table.
struct Caso {
    const char* nome;
    // Entries may also hold functions that take a DadosTest&, because a Validacao& converts to its
    // base. Their static_cast back to Validacao is valid since TestBody passes the running
    // ValidacaoCaso.
    std::function<void(TEtiqueta&, Validacao&)> prepara;
    QString mensagem; // empty: the label passes; %1 stands for today (dd/MM/yyyy)
    // Expected font size of the message. It is compared for failing cases only, so passing entries
    // just carry 0.
    int fonte;
};

// Used by the case that leaves the record alone. That case shows that valida() passes as built,
// which the failing cases rely on when they blame their single change.
void nada(TEtiqueta&, DadosTest&) {}

// Each case changes the valid record (and the plant) so that one check decides.
std::vector<Caso> casosDeValidacao() {
    // Builds a preparation that runs one SQL text and leaves the record untouched. The inner
    // lambda keeps only the pointer, which works because the texts are string literals and live as
    // long as the program; a temporary buffer would dangle by the time the test runs.
    const auto sql = [](const char* texto) {
        return [texto](TEtiqueta&, DadosTest& t) {
            static_cast<Validacao&>(t).executa(QString::fromUtf8(texto));
        };
    };
    return {
        {"válida", nada, {}, 0},
        {"ordem inexistente", [](TEtiqueta& e, DadosTest&) { e.idTabelaPcp = 999.0; },
         QStringLiteral("Ordem de Produção não informada!\rÉ necessário Informar!"), 24},
        {"ordem não informada", [](TEtiqueta& e, DadosTest&) { e.idTabelaPcp = QVariant(); },
         QStringLiteral("Ordem de Produção não informada!\rÉ necessário Informar!"), 24},
        // PostgreSQL refuses the text as an id: a failed lookup counts as no order.
        {"ordem ilegível", [](TEtiqueta& e, DadosTest&) { e.idTabelaPcp = QStringLiteral("OP-1"); },
         QStringLiteral("Ordem de Produção não informada!\rÉ necessário Informar!"), 24},
        {"lote inexistente", [](TEtiqueta& e, DadosTest&) { e.numeroLote = 78; },
         QStringLiteral("Informe o Lote!"), 35},
        {"produto em branco", [](TEtiqueta& e, DadosTest&) { e.codigoProduto = QStringLiteral("  "); },
         QStringLiteral("Informe o Produto!"), 35},
        {"sem peças", [](TEtiqueta& e, DadosTest&) { e.qtdPC = 0; },
         QStringLiteral("Informe a Quantidade de Peças!"), 35},
        {"tara negativa",
         [](TEtiqueta& e, DadosTest&) {
             // The smallest step below zero at three decimals. Together with the next entry, where
             // 0 passes with the same flag, it fixes the limit at tare < 0.
             e.validaTara = true;
             e.tara = -0.001;
         },
         QStringLiteral("Tara inválida, não pode ser negativa!"), 30},
        {"tara zero",
         [](TEtiqueta& e, DadosTest&) {
             e.validaTara = true;
             e.tara = 0;
         },
         {},
         0},
        {"tara negativa sem verificar", [](TEtiqueta& e, DadosTest&) { e.tara = -1; }, {}, 0},
        {"peso zero",
         [](TEtiqueta& e, DadosTest&) {
             // Unlike the tare, a net weight of exactly 0 is refused once its check is on.
             e.validaPeso = true;
             e.pesoLiquido = 0;
         },
         QStringLiteral("Peso inválido!\rPeso 0(zerado)!"), 30},
        {"abaixo do mínimo de peças",
         [](TEtiqueta& e, DadosTest&) {
             // The valid record has 10 pieces, so a minimum of 12 is missed by two, and the
             // message must quote the minimum, not the count.
             e.validaQtdMinima = true;
             e.qtdPcMinima = 12;
         },
         QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: 12 )"),
         20},
        {"acima do máximo de peças",
         [](TEtiqueta& e, DadosTest&) {
             // The same 10 pieces now exceed a maximum of 8.
             e.validaQtdMaxima = true;
             e.qtdPcMaxima = 8;
         },
         QStringLiteral("Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: 8 )"),
         20},
        {"item em pausa", sql("update zelta_pcp.item_tabela_pcp set situacao = 'P'"),
         QStringLiteral("Item em Pausa!"), 35},
        {"item concluído", sql("update zelta_pcp.item_tabela_pcp set situacao = 'C'"),
         QStringLiteral("Item já concluído!"), 35},
        {"produção manual", sql("update zelta_pcp.item_tabela_pcp set quantidade_produzida = 3"),
         QStringLiteral(
             "Operação não permitida! Já existe lançamento de produção manual para este produto P900 e OP 500 !"),
         18},
        {"idioma não cadastrado",
         [](TEtiqueta& e, DadosTest&) {
             // The plant has no produto_pcp row for product 900, so asking for language 2 finds
             // nothing.
             e.validaIdiomaProduto = true;
             e.idIdioma = 2;
         },
         QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20},
        {"idioma cadastrado",
         [](TEtiqueta& e, DadosTest& t) {
             e.validaIdiomaProduto = true;
             e.idIdioma = 2;
             // The row must match both the product and the language of the label; with it the same
             // record as in the entry before passes.
             static_cast<Validacao&>(t).executa(QStringLiteral(
                 "insert into zelta_ven.produto_pcp (sequencial_produto, id_idioma, descricao) values (900, 2, 'RUMP')"));
         },
         {},
         0},
        {"peso no mínimo",
         [](TEtiqueta& e, DadosTest&) {
             // The range is inclusive: with 10 to 20 kg, this entry weighs exactly 10 and the next
             // exactly 20, and both pass.
             e.validaPesoMinimoMaximo = true;
             e.pesoMinimo = 10;
             e.pesoMaximo = 20;
             e.pesoLiquido = 10;
         },
         {},
         0},
        {"peso no máximo",
         [](TEtiqueta& e, DadosTest&) {
             e.validaPesoMinimoMaximo = true;
             e.pesoMinimo = 10;
             e.pesoMaximo = 20;
             e.pesoLiquido = 20;
         },
         {},
         0},
        {"peso acima da faixa",
         [](TEtiqueta& e, DadosTest&) {
             e.validaPesoMinimoMaximo = true;
             e.pesoMinimo = 10;
             e.pesoMaximo = 20;
             // One gram above the maximum fails, so the weight is not rounded to whole or tenth
             // kilograms before it is compared.
             e.pesoLiquido = 20.001;
         },
         QStringLiteral("Peso inválido!\rDeve estar entre 10.000 Kg e 20.000 Kg"), 23},
        {"peso abaixo da faixa",
         [](TEtiqueta& e, DadosTest&) {
             e.validaPesoMinimoMaximo = true;
             // A limit with a fraction shows that the message prints three decimals, 10.5 as
             // 10.500, while 10.499 is still below it.
             e.pesoMinimo = 10.5;
             e.pesoMaximo = 20;
             e.pesoLiquido = 10.499;
         },
         QStringLiteral("Peso inválido!\rDeve estar entre 10.500 Kg e 20.000 Kg"), 23},
        {"validade à meia-noite de hoje",
         [](TEtiqueta& e, Validacao& t) { e.dataValidade = QDateTime(t.hoje_, QTime(0, 0)); },
         QStringLiteral("Data de Validade(%1) inválida!!"), 20},
        {"validade não informada (a data zero)",
         [](TEtiqueta& e, DadosTest&) { e.dataValidade = QDateTime(); },
         QStringLiteral("Data de Validade(30/12/1899) inválida!!"), 20},
        {"validade amanhã",
         [](TEtiqueta& e, Validacao& t) { e.dataValidade = QDateTime(t.hoje_.addDays(1), QTime(0, 0)); },
         {},
         0},
        {"ordem não iniciada (rendimento)",
         [](TEtiqueta& e, DadosTest&) {
             // Both fields are needed to reach the check that the order was started: yield in use
             // and line origin 'D'. The plain valid record passes on an order that was never
             // started.
             e.utilizaRendimento = true;
             e.origemProcessoLinha = QStringLiteral("D");
         },
         kOrdemNaoIniciada, 25},
        {"ordem iniciada (rendimento)",
         [](TEtiqueta& e, DadosTest& t) {
             e.utilizaRendimento = true;
             e.origemProcessoLinha = QStringLiteral("D");
             static_cast<Validacao&>(t).iniciaOrdem();
         },
         {},
         0},
        {"ordem não iniciada com operação RE",
         [](TEtiqueta& e, DadosTest&) {
             e.utilizaRendimento = true;
             e.origemProcessoLinha = QStringLiteral("D");
             // With this screen operation the start check is left out, so the record of the
             // failing entry above passes without a history row.
             e.operacaoProcessoTela = QStringLiteral("RE");
         },
         {},
         0},
        {"sem parâmetro de rendimento",
         [](TEtiqueta& e, DadosTest& t) {
             e.utilizaRendimento = true;
             e.origemProcessoLinha = QStringLiteral("D");
             // A producao of 1 brings in the lookup of the yield parameter. The order is started
             // first, since otherwise the start check would stop the label and its message would
             // hide the one expected here.
             e.producao = 1;
             static_cast<Validacao&>(t).iniciaOrdem();
         },
         QStringLiteral("Rendimento ativado!!!\rProduto P900 não possui \"parâmetro de rendimento\" "
                        "cadastrado.\rProcesso abortado!"),
         25},
        {"com parâmetro de rendimento",
         [](TEtiqueta& e, DadosTest& t) {
             e.utilizaRendimento = true;
             e.origemProcessoLinha = QStringLiteral("D");
             e.producao = 1;
             static_cast<Validacao&>(t).iniciaOrdem();
             // The parameter is found through several tables: product 900 is in group 90, the
             // group in family 1, the family has raw material 70, and product 970 carries that
             // material code. Without these rows the entry above fails.
             static_cast<Validacao&>(t).executa(QStringLiteral(
                 "insert into zelta_mat.material (codigo_material, descricao, codigo_almoxarifado) "
                 "  values (70, 'CARCACA', 10);"
                 "insert into zelta_pcp.familia_materia_prima (id_familia, codigo_material) values (1, 70);"
                 "insert into zelta_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material) "
                 "  values (970, 'P970', 'CARCACA DESOSSA', 70);"));
         },
         {},
         0},
        {"fábrica não parametrizada (origem T)",
         [](TEtiqueta& e, DadosTest&) {
             // Origin 'T' with the factory code to be printed in the bar code requires that code,
             // which the record does not have. The 1 at the end of the message matches
             // idLinhaProducao of the valid record.
             e.origemProcessoLinha = QStringLiteral("T");
             e.imprimeCodigoFabricaCodBar = true;
         },
         QStringLiteral(
             "É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha "
             "código => 1"),
         20},
        {"origem T não verifica ordem, lote, peças nem peso",
         [](TEtiqueta& e, DadosTest&) {
             // With origin 'T' several values that fail elsewhere in this table are set together:
             // order 999, lot 78, no pieces and weight 0 with its check on. The factory code is
             // filled in because its check still applies to this origin.
             e.origemProcessoLinha = QStringLiteral("T");
             e.imprimeCodigoFabricaCodBar = true;
             e.codigoFabricaCodBar = QStringLiteral("7");
             e.idTabelaPcp = 999.0;
             e.numeroLote = 78;
             e.qtdPC = 0;
             e.validaPeso = true;
             e.pesoLiquido = 0;
         },
         {},
         0},
        {"origem T ainda verifica a validade",
         [](TEtiqueta& e, Validacao& t) {
             e.origemProcessoLinha = QStringLiteral("T");
             // The unknown order is kept to show that the skipped check stays skipped, while an
             // expiry date of today is still refused.
             e.codigoFabricaCodBar = QStringLiteral("7");
             e.idTabelaPcp = 999.0;
             e.dataValidade = QDateTime(t.hoje_, QTime(0, 0));
         },
         QStringLiteral("Data de Validade(%1) inválida!!"), 20},
        {"operação RP não verifica a ordem",
         [](TEtiqueta& e, DadosTest&) {
             // Order 999 does not exist and would fail with the text for a missing order under the
             // record's default operation; this screen operation passes over that lookup.
             e.operacaoProcessoTela = QStringLiteral("RP");
             e.idTabelaPcp = 999.0;
         },
         {},
         0},
    };
}

// One case of the table on a fresh plant of one backend.
class ValidacaoCaso : public Validacao {
  public:
    // Takes the case by value and moves it in, so the test object owns its data and does not
    // depend on the vector from casosDeValidacao(), which is gone before the tests run.
    ValidacaoCaso(db::Backend backend, Caso caso) : backend_(backend), caso_(std::move(caso)) {}
    // These tests are added with RegisterTest and have no googletest parameter, so the backend has
    // to come from the constructor. The TEST_P tests get theirs from the instantiations at the
    // end.
    db::Backend backend() const override { return backend_; }

    void TestBody() override {
        // The date is filled in only where the text has a place for it, because QString::arg warns
        // when there is no marker to replace. It uses hoje_, which exists only after SetUp and so
        // could not be put into the table.
        const QString mensagem = caso_.mensagem.contains(QLatin1String("%1"))
                                     ? caso_.mensagem.arg(hoje_.toString(QStringLiteral("dd/MM/yyyy")))
                                     : caso_.mensagem;
        TEtiqueta e = valida();
        // Runs after SetUp has filled the plant and before the validation, so a preparation may
        // change rows as well as fields.
        caso_.prepara(e, *this);
        const ResultadoValidacao r = valida(e);
        if (mensagem.isEmpty()) {
            EXPECT_TRUE(r.validouEtq);
            EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
            return;
        }
        EXPECT_FALSE(r.validouEtq);
        // Has to be an ASSERT: the lines below index mensagens[0], which would be out of bounds if
        // nothing was shown. The exact count also catches a second message after the first
        // failure.
        ASSERT_EQ(mensagens.size(), 1u) << textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(mensagens[0].texto, mensagem);
        EXPECT_EQ(mensagens[0].tamanhoFonte, caso_.fonte);
        EXPECT_TRUE(mensagens[0].somErro);
        // The result must carry the same text, size and sound as the message that was displayed,
        // so that a caller may use either.
        EXPECT_EQ(r.mensagemSincronizada, mensagem);
        EXPECT_EQ(r.tamanhoFonteMsg, caso_.fonte);
        EXPECT_TRUE(r.disparaSomErro);
    }

  private:
    db::Backend backend_;
    Caso caso_;
};

// The case's name as a test name: "ordem não informada" -> "OrdemNaoInformada".
std::string nomeDoTeste(const char* nome) {
    std::string r;
    bool maiuscula = true;
    // Compatibility decomposition splits an accented letter into its base letter and a combining
    // mark: "ã" becomes "a" plus U+0303. The base letter is ASCII and is kept, the mark is
    // dropped.
    for (const QChar c : QString::fromUtf8(nome).normalized(QString::NormalizationForm_KD)) {
        if (c.unicode() < 128 && c.isLetterOrNumber()) {
            r += static_cast<char>(maiuscula ? c.toUpper().unicode() : c.unicode());
            maiuscula = false;
        } else if (c.unicode() < 128) {
            // Only ASCII separators start a new word, as in "meia-noite", which becomes
            // "MeiaNoite". Combining marks must not do so, or "não" would turn into "NaO".
            maiuscula = true;
        }
    }
    return r;
}

// Backends/CadaVerificacaoComSeuTextoEFonte.<case>/<backend>: one test per case and backend, so
// that a failing case hides none of the others.
const bool kCasosRegistrados = [] {
    std::set<std::string> nomes;
    for (const Caso& c : casosDeValidacao()) {
        std::string nome = nomeDoTeste(c.nome);
        // Two case names may reduce to the same letters. An underscore is appended until the name
        // is free, since tests in one suite need distinct names.
        while (!nomes.insert(nome).second)
            nome += '_';
        // The factory captures copies of the backend and the case, as it is called long after this
        // loop has ended. Its return type is what googletest takes as the fixture class, and that
        // class must be the same for the whole suite.
        for (const db::Backend backend : {db::Backend::SQLite, db::Backend::PostgreSQL})
            ::testing::RegisterTest(
                "Backends/CadaVerificacaoComSeuTextoEFonte",
                (nome + (backend == db::Backend::SQLite ? "/SQLite" : "/PostgreSQL")).c_str(), nullptr,
                nullptr, __FILE__, __LINE__,
                [backend, c]() -> Validacao* { return new ValidacaoCaso(backend, c); });
    }
    return true;
}();

// Puts four errors into one record and repairs them one at a time. The message seen after each
// repair gives the order: lot, then tare, then weight. The expired date is never reported because
// the weight still fails ahead of it.
TEST_P(Validacao, ParaNaPrimeiraFalhaNaOrdemDasVerificacoes) {
    TEtiqueta e = valida();
    e.validaTara = true;
    e.tara = -1;
    e.validaPeso = true;
    e.pesoLiquido = 0;
    e.numeroLote = 78;
    e.dataValidade = QDateTime::currentDateTime().addDays(-1);
    EXPECT_FALSE(valida(e).validouEtq);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Informe o Lote!")});
    e.numeroLote = 77;
    valida(e);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Tara inválida, não pode ser negativa!")});
    e.tara = 0;
    valida(e);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Peso inválido!\rPeso 0(zerado)!")});
}

// A database error while the item is read becomes a failed validation instead of an exception. The
// test looks only for the table name, because the rest of the wording differs between the two
// backends.
TEST_P(Validacao, ErroAoLerOItemFalhaComOTextoDoBanco) {
    executa(QStringLiteral("drop table zelta_pcp.item_tabela_pcp"));
    EXPECT_FALSE(valida(valida()).validouEtq);
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_TRUE(mensagens[0].texto.contains(QStringLiteral("item_tabela_pcp")))
        << mensagens[0].texto.toStdString();
    EXPECT_EQ(mensagens[0].tamanhoFonte, 12);
    EXPECT_TRUE(mensagens[0].somErro);
}

// With 2 future days allowed, today + 2 at 23:00 passes and today + 3 at 00:00 fails, one hour
// later. The limit therefore counts calendar days and ignores the time of day.
TEST_P(Validacao, DataDeProducaoAlemDoHorizonteDeEstoque) {
    executa(QStringLiteral("insert into zelta_mat.parametro_materiais (codigo_empresa, dias_futuros_estoque) "
                           "values (1, 2)"));
    TEtiqueta e = valida();
    // Despite its name, this flag is what the test sets to have the production date checked
    // against the stock horizon.
    e.validarDataValidade = true;
    e.dataProducao = QDateTime(hoje_.addDays(2), QTime(23, 0));
    EXPECT_TRUE(valida(e).validouEtq);
    e.dataProducao = QDateTime(hoje_.addDays(3), QTime(0, 0));
    EXPECT_FALSE(valida(e).validouEtq);
    const QString formato = QStringLiteral("dd/MM/yyyy");
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(
        mensagens[0].texto,
        QStringLiteral("Data de Produção(%1) inválida!!\rA maior data possível setada nos parâmetros de "
                       "Materiais (parâmetro \"Dias Futuro Estoque\") é %2.\rAltere o parâmetro ou modifique "
                       "a data de produção na Ordem de Produção.")
            .arg(hoje_.addDays(3).toString(formato), hoje_.addDays(2).toString(formato)));
    EXPECT_EQ(mensagens[0].tamanhoFonte, 20);
    // Without materials parameters for the product's company nothing is checked.
    executa(QStringLiteral("delete from zelta_mat.parametro_materiais"));
    EXPECT_TRUE(valida(e).validouEtq);
}

TEST_P(Validacao, SaldoDoItemRastreadoRecebido) {
    // Box 1 belongs to the receipt and gives 100 kg received. Boxes 2 and 3 belong to a production
    // order and give 60 + 35 = 95 kg produced. Box 4 carries a return item and box 5 has neither
    // link, so their 40 and 50 kg count nowhere, which leaves 100 - 95 = 5 kg.
    executa(
        QStringLiteral(
            "insert into zelta_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, data_recepcao) "
            "  values (600, 1, '%1');"
            "insert into zelta_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, "
            "  sequencial_produto) values (700, 600, 900);"
            "insert into zelta_pcp.lote_entrada (id_lote_entrada, id_rastreio_origem, id_item_recepcao_produto, "
            "  id_tabela_pcp, id_item_lote_devolucao, peso) values "
            "  (1, 700, 1, NULL, NULL, 100), (2, 700, NULL, 510, NULL, 60), (3, 700, NULL, 510, NULL, 35), "
            "  (4, 700, NULL, 510, 9, 40), (5, 700, NULL, NULL, NULL, 50);")
            .arg(dia(-2)));
    const TRastreioOrigem saldo = BuscarRastreioOrigem(700.0, *database_);
    EXPECT_EQ(saldo.idOrdemRecebimento, 600);
    EXPECT_EQ(saldo.idRastreioOrigem, 700);
    EXPECT_EQ(saldo.dataRecebimento.date(), hoje_.addDays(-2));
    EXPECT_DOUBLE_EQ(saldo.pesoRecepcionado, 100);
    EXPECT_DOUBLE_EQ(saldo.pesoProduzido, 95);
    EXPECT_DOUBLE_EQ(saldo.saldoProduzir, 5);
    EXPECT_EQ(saldo.unidadeMedida, QStringLiteral("KG"));

    TEtiqueta e = valida();
    e.idRastreioOrigem = 700;
    // A label may use up the balance exactly: 5 kg against 5 kg passes, and 5.5 kg fails.
    e.pesoLiquido = 5;
    EXPECT_TRUE(valida(e).validouEtq);
    e.pesoLiquido = 5.5;
    EXPECT_FALSE(valida(e).validouEtq);
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0].texto,
              QStringLiteral(
                  "Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: 100.00 Kg, Quantidade "
                  "Produzida 95.00 Kg. Ordem de Recebimento 600 de %1 ID. Rastreio: 700")
                  .arg(hoje_.addDays(-2).toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_EQ(mensagens[0].tamanhoFonte, 18);

    // Only kilograms are compared; an item without boxes has no balance.
    executa(QStringLiteral(
        "update zelta_ven.produto set codigo_unidade_medida = 'UN' where sequencial_produto = 900"));
    EXPECT_TRUE(valida(e).validouEtq);
    // For an unknown id the function returns a record with id 0 and an empty unit, so callers can
    // test the id and need no error path.
    const TRastreioOrigem vazio = BuscarRastreioOrigem(701.0, *database_);
    EXPECT_EQ(vazio.idRastreioOrigem, 0);
    EXPECT_EQ(vazio.unidadeMedida, QString());
}

// 105 boxes made of an item planned for 100 units with 5 % tolerance.
class OrdemGenerica : public Validacao {
  protected:
    // Adds boxes 1001 to 1105, each with quantity 1 and weight 2, which fills the item exactly to
    // its limit of 100 + 5 % = 105. The recursive query runs unchanged on both backends.
    void SetUp() override {
        Validacao::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        executa(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 105) "
            "INSERT INTO zelta_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, "
            "  sequencial_produto, quantidade, peso) SELECT 1000 + i, 500, 501, 900, 1, 2 FROM n"));
    }
    // Needs no condition because item 501 is the only row in this fixture. A second item would
    // make the value depend on which row comes first.
    QString situacao() {
        return valor(QStringLiteral("select situacao from zelta_pcp.item_tabela_pcp")).toString();
    }
    // The unit "U" makes the order count units; the record's own "KG" makes it add up weights.
    TEtiqueta unidade() {
        TEtiqueta e = valida();
        e.OrdemProducaoGenerica = true;
        e.unidadeMedidaProduto = QStringLiteral("U");
        return e;
    }
};

// The 105 boxes already fill the tolerance, so this label closes the item, yet it passes itself
// and shows no message. Closing is a side effect of a successful validation.
TEST_P(OrdemGenerica, ProximaEtiquetaConcluiOItemEPassa) {
    EXPECT_TRUE(valida(unidade()).validouEtq);
    EXPECT_TRUE(mensagens.empty());
    EXPECT_EQ(situacao(), QStringLiteral("C"));
}

TEST_P(OrdemGenerica, DentroDaToleranciaOItemContinuaAberto) {
    // Leaves 104 boxes, so one more still fits within 105. The label's 10 pieces are evidently not
    // added, because 104 + 10 would be over the limit and would close the item.
    executa(QStringLiteral("delete from zelta_pcp.lote_entrada where id_lote_entrada = 1105"));
    EXPECT_TRUE(valida(unidade()).validouEtq);
    EXPECT_EQ(situacao(), QStringLiteral("A"));
}

TEST_P(OrdemGenerica, PorPesoSomaOPesoLiquido) {
    // 105 boxes of 2 kg = 210 kg; planned 200 kg + 5 %.
    executa(QStringLiteral("update zelta_pcp.item_tabela_pcp set quantidade_produzir = 200"));
    TEtiqueta e = valida();
    e.OrdemProducaoGenerica = true;
    // With no weight of its own the label leaves the sum at 210 kg, equal to the limit of 200 + 5
    // % = 210, and the item stays open. With 0.5 kg below, 210.5 is over it and the item closes.
    // The open case has to come first, as the second call changes the item.
    e.pesoLiquido = 0;
    EXPECT_TRUE(valida(e).validouEtq);
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    e.pesoLiquido = 0.5;
    EXPECT_TRUE(valida(e).validouEtq);
    EXPECT_EQ(situacao(), QStringLiteral("C"));
}

// The same full item, but for a raw material return: the item is still set to 'C' and the label is
// refused. The order is started first so that the start check does not add its own message.
TEST_P(OrdemGenerica, RetornoDeMateriaPrimaConcluiEFalha) {
    iniciaOrdem();
    TEtiqueta e = unidade();
    e.etiquetaRetornoMateriaPrima = true;
    EXPECT_FALSE(valida(e).validouEtq);
    EXPECT_EQ(textos(), QStringList{QStringLiteral(
                            "Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!")});
    EXPECT_EQ(mensagens[0].tamanhoFonte, 35);
    EXPECT_EQ(situacao(), QStringLiteral("C"));
}

// The missing pieces stop the label before the tolerance is looked at, so the item stays 'A'. The
// box count is unchanged because validating a label does not record it.
TEST_P(OrdemGenerica, EtiquetaQueFalhaAntesNaoConcluiNada) {
    TEtiqueta e = unidade();
    e.qtdPC = 0;
    EXPECT_FALSE(valida(e).validouEtq);
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pcp.lote_entrada")), 105);
}

// Raw material returned to stock: the order's production orders 510 (50 kg of bone, 45 kg already
// returned) and 511 (30 kg of bone).
class RetornoMateriaPrima : public Validacao {
  protected:
    void SetUp() override {
        Validacao::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The return parameter of product 900 names the piece type 'OSSO', so only product 930
        // counts, and the 100 kg of 'SEBO' do not. That leaves 50 - 45 = 5 kg for order 510 and 30
        // - 0 = 30 kg for order 511.
        executa(QStringLiteral(
            "insert into zelta_ven.produto (sequencial_produto, codigo_produto, descricao, tipo_peca) "
            "  values (930, 'P930', 'OSSO', 'OSSO'), (931, 'P931', 'SEBO', 'SEBO');"
            "insert into zelta_pcp.parametros_produto_retorno (codigo_empresa, sequencial_produto, tipo_peca) "
            "  values (1, 900, 'OSSO');"
            "insert into zelta_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_linha_producao) "
            "  values (510, 500, 3), (511, 500, 3);"
            "insert into zelta_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto, peso) "
            "  values (1, 510, 930, 50), (2, 511, 930, 30), (3, 511, 931, 100);"
            "insert into zelta_pec.entrada_desossa_retorno (id_entrada_desossa_retorno, id_ordem_producao, peso) "
            "  values (1, 510, 45);"));
    }
    // The returned weight has its own field; the net weight of the valid record stays at 15 and
    // plays no part in the expected numbers.
    TEtiqueta retorno(double peso) {
        TEtiqueta e = valida();
        e.etiquetaRetornoMateriaPrima = true;
        e.pesoRetornoMateriaPrima = peso;
        return e;
    }
};

// The balance is the 30 kg of order 511, not the 35 kg of both together: 30 passes, and 1040 is
// short by 1040 - 30 = 1010. Such a large amount also brings out the thousands separator in
// "1,010.000Kg".
TEST_P(RetornoMateriaPrima, SaldoDaMaiorOrdemDeProducao) {
    iniciaOrdem();
    EXPECT_TRUE(valida(retorno(30)).validouEtq);
    EXPECT_FALSE(valida(retorno(1040)).validouEtq);
    EXPECT_EQ(textos(), QStringList{QStringLiteral(
                            "Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é "
                            "necessário que exista ao menos 1,010.000Kg lançados na Entrada da Produção !")});
    EXPECT_EQ(mensagens[0].tamanhoFonte, 25);
}

// An exception to stopping at the first failure: the balance check still runs and adds a second
// message. The missing amount is 31 - 30 = 1 kg, and the start message comes first.
TEST_P(RetornoMateriaPrima, SaldoVerificadoTambemDepoisDeOutraFalha) {
    // The order is not started: both the start check and the balance check speak.
    TEtiqueta e = retorno(31);
    EXPECT_FALSE(valida(e).validouEtq);
    EXPECT_EQ(textos(),
              (QStringList{kOrdemNaoIniciada,
                           QStringLiteral("Atenção! Não há saldo para realizar o Retorno de Estoque. Para "
                                          "esta operação é necessário que exista ao menos 1.000Kg lançados "
                                          "na Entrada da Produção !")}));
}

// The traceability balance: order 500 programmed in ten days, item 501 with factor 2.
class Rastreabilidade : public Validacao {
  protected:
    void SetUp() override {
        Validacao::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // One arg() call replaces each %1, which keeps the lots on the same day as the
        // programming; lots of another day would not count as entry. The update of item_tabela_pcp
        // has no condition and must run before item 502 is inserted, or that item would also get
        // the sales order.
        executa(
            QStringLiteral(
                "update zelta_pcp.tabela_pcp set data_programacao = '%1';"
                "insert into zelta_pec.destino_abate (id_destino_abate, descricao, modelo_rastreabilidade, "
                "  mercado_interno, tipo_destino) values (1, 'EUROPA', 'S', 0, 'E'), (2, 'MERCADO', 'N', 1, 'D');"
                "insert into zelta_ven.ordem_venda (id_ordem_venda, codigo_empresa, id_destino_abate) "
                "  values (800, 1, 1);"
                "update zelta_pcp.item_tabela_pcp set fator_rastreabilidade_desossa = 2, id_ordem_venda = 800;"
                // Three deboning weighings on the deboning line, one on a slaughter line.
                "insert into zelta_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_linha_producao) "
                "  values (510, 500, 3), (511, 500, 1);"
                "insert into zelta_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, peso) "
                "  values (1, 510, 10), (2, 510, 11), (3, 510, 12), (4, 511, 13);"
                // The programming day's lots: company 1 (two EX carcasses, one NR), company 2 (one EX).
                "insert into zelta_pec.lote_abate (id_lote_abate, codigo_empresa, data, sequencia, "
                "  id_ordem_compra_gado) values (9001, 1, '%1', 1, 1), (9002, 2, '%1', 1, 3);"
                "insert into zelta_pec.carcaca_pesagem (id_carcaca_pesagem, codigo_empresa, id_lote_abate, "
                "  id_especie_gado, data_pesagem, resultado_classificacao) values "
                "  (9001, 1, 9001, 1, '%1', 'EX'), (9002, 1, 9001, 1, '%1', 'EX'), "
                "  (9003, 1, 9001, 1, '%1', 'NR'), (9004, 2, 9002, 1, '%1', 'EX');"
                // Products: 901 of the same group (its item's factor 2), 910 and 911 of group 91 (the
                // composition family of 900), 920 whose composition family holds group 90.
                "insert into zelta_ven.produto (sequencial_produto, codigo_produto, descricao, id_grupo) values "
                "  (901, 'P901', 'MAMINHA', 90), (910, 'P910', 'FIGADO', 91), (911, 'P911', 'RIM', 91), "
                "  (920, 'P920', 'KIT', NULL);"
                "insert into zelta_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
                "  fator_rastreabilidade_desossa) values (502, 500, 901, 2);"
                "insert into zelta_pcp.familia_composicao_produto (sequencial_produto, id_grupo) "
                "  values (900, 91), (920, 90);"
                "insert into zelta_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, "
                "  sequencial_produto, quantidade) values "
                "  (1, 500, 501, 900, 2), (2, 500, 502, 901, 3), (3, 500, NULL, 910, 1), "
                "  (4, 500, NULL, 911, 2), (5, 500, NULL, 920, 1), (6, 499, 501, 900, 50);")
                .arg(dia(10)));
    }
};

// Every expected number is the entry minus the same 8 pieces already used. The steps change the
// destination and build on each other, so they cannot be reordered.
TEST_P(Rastreabilidade, PecasRestantesDoItem) {
    // Entry 2 x (3 deboning + 2 EX carcasses) = 10; own 2, group round(2 x 3/2) = 3, composition
    // max(1, 2) + 1 = 3: 10 - 8 = 2.
    EXPECT_EQ(quantidadePecaRestante(QStringLiteral("P900"), 501.0, *database_), 2.0);
    // Model 'N' also counts the NR carcass: 2 x 6 = 12.
    executa(QStringLiteral(
        "update zelta_pec.destino_abate set modelo_rastreabilidade = 'N' where id_destino_abate = 1"));
    EXPECT_EQ(quantidadePecaRestante(QStringLiteral("P900"), 501.0, *database_), 4.0);
    // Without sales order, the item's own home-market destination counts every carcass of the company.
    executa(QStringLiteral("update zelta_pcp.item_tabela_pcp set id_ordem_venda = NULL, id_destino_abate = 2 "
                           "where id_item_tabela_pcp = 501"));
    EXPECT_EQ(quantidadePecaRestante(QStringLiteral("P900"), 501.0, *database_), 4.0);
    executa(
        QStringLiteral("update zelta_pec.destino_abate set tipo_destino = 'E' where id_destino_abate = 2"));
    // With this type only 3 of the 6 sources still count, so the entry is 2 x 3 = 6 and the result
    // 6 - 8 = -2. An overdrawn balance is returned as a negative number, not cut off at zero.
    EXPECT_EQ(quantidadePecaRestante(QStringLiteral("P900"), 501.0, *database_), -2.0);
    // An unknown product gives no value at all, which callers must keep apart from a remainder of
    // 0.
    EXPECT_EQ(quantidadePecaRestante(QStringLiteral("P999"), 501.0, *database_), std::nullopt);
}

// The remainder is the 2 pieces worked out in the test above, so 2 pieces pass and 3 fail. A
// passing validation books nothing, which is why the remainder is the same for each call.
TEST_P(Rastreabilidade, PecasAlemDoRestanteFalham) {
    TEtiqueta e = valida();
    e.validaPcPrdRastreabilidade = true;
    e.qtdPC = 2;
    EXPECT_TRUE(valida(e).validouEtq);
    e.qtdPC = 3;
    EXPECT_FALSE(valida(e).validouEtq);
    const auto texto = [](int n) {
        return QStringLiteral(
                   "Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (%1) "
                   "ultrapassou a quantidade restante possível(2) em Relação a Matéria Prima que Entrou "
                   "na Produção!")
            .arg(n);
    };
    EXPECT_EQ(textos(), QStringList{texto(3)});
    EXPECT_EQ(mensagens[0].tamanhoFonte, 18);
    // Raw-material returns compare the number of labels first.
    iniciaOrdem();
    // One piece would fit into the remainder of 2, so the 4 quoted in the message can only be the
    // number of labels. Only the first message is examined, as a return may go on to report its
    // balance too.
    e.qtdPC = 1;
    e.etiquetaRetornoMateriaPrima = true;
    e.qtdEtiquetas = 4;
    EXPECT_FALSE(valida(e).validouEtq);
    EXPECT_EQ(textos().value(0), texto(4));
}

// Here a database error gives a failed validation with no message, unlike an error while reading
// the item, which is shown. A caller cannot count on a text whenever validouEtq is false.
TEST_P(Rastreabilidade, ErroDoBancoFalhaSemMensagem) {
    executa(QStringLiteral("drop table zelta_pec.pesagem_desossa"));
    TEtiqueta e = valida();
    e.validaPcPrdRastreabilidade = true;
    EXPECT_FALSE(valida(e).validouEtq);
    EXPECT_TRUE(mensagens.empty());
}

const auto kBackends = ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL);
// Each parameterised fixture needs an instantiation of its own, since googletest reports one
// without it as a failure. The derived fixtures do not repeat the tests of Validacao. The cases of
// the table are absent here because they are registered separately.
INSTANTIATE_TEST_SUITE_P(Backends, Validacao, kBackends, testsupport::backendLabel);
INSTANTIATE_TEST_SUITE_P(Backends, OrdemGenerica, kBackends, testsupport::backendLabel);
INSTANTIATE_TEST_SUITE_P(Backends, RetornoMateriaPrima, kBackends, testsupport::backendLabel);
INSTANTIATE_TEST_SUITE_P(Backends, Rastreabilidade, kBackends, testsupport::backendLabel);

} // namespace
