#include "station/tests/estacaofixture.h"

#include "db/value.h"

#include <QDate>

using db::Backend;

namespace {

// The refusals of the identification, in check order, each with the first label of the seeded plant
// that reaches it. (The written-off check never refuses: the label data return it as 0.)
struct Recusa {
    const char* etiqueta;
    int tamanhoPainel;
    int tamanhoTexto;
    std::function<QString()> texto;
};

class Identificacao : public EstacaoTest {
  protected:
    QString hoje() const { return hoje_.toString(QStringLiteral("dd/MM/yyyy")); }
};

TEST_P(Identificacao, RecusasNaOrdemDasVerificacoesComSeusTextos) {
    const QString r = QStringLiteral("\rOperação não permitida! ");
    const std::vector<Recusa> recusas = {
        {"X100000000000210", 12, 18,
         [&] {
             return r + "A Etiqueta Lida \"X100000000000210\" não é uma etiqueta de Rastreabilidade válida!";
         }},
        // A leading blank is no prefix, even for an existing half.
        {" R100000000000220", 12, 18,
         [&] {
             return r + "A Etiqueta Lida \" R100000000000220\" não é uma etiqueta de Rastreabilidade válida!";
         }},
        {"R100000000000230", 10, 16, [&] { return r + "Etiqueta inválida, banda não pode ser igual a 3"; }},
        // Already checked beats another line, not found and every later check.
        {"R100000000000110", 12, 18,
         [&] { return r + "Esta Etiqueta foi lida em " + hoje() + " 08:00:00 no terminal BALANCA01"; }},
        {"R2000000000001A0", 12, 18,
         [&] { return r + "Esta Etiqueta pertence à linha de produção 4 - ABATE FILIAL SUL"; }},
        {"R999999999999910", 10, 16, [&] { return r + "Etiqueta inválida, carcaça não localizada!"; }},
        {"R100000000000810", 12, 18,
         [&] {
             return r + "Etiqueta Lida \"R100000000000810\" não foi marcada para conferência, verifique na "
                        "abertura da câmara!";
         }},
        // No opening item at all counts as not marked.
        {"R1000000000011B0", 12, 18,
         [&] {
             return r + "Etiqueta Lida \"R1000000000011B0\" não foi marcada para conferência, verifique na "
                        "abertura da câmara!";
         }},
        {"R100000000001210", 12, 18,
         [&] { return r + "A Carcaça da Etiqueta Lida \"R100000000001210\" foi Quarteada!"; }},
        {"R100000000001320", 10, 16,
         [&] {
             return r + "O lote sequência 2 - JOAO DA SILVA PEREIRA do abate de " + hoje() +
                    " não está encerrado na Pesagem do Abate";
         }},
    };
    auto& estacao = abre();
    // The second round with the station's statements as a working day has them (prepared on the
    // server, its checks read together).
    for (int rodada = 1; rodada <= 2; ++rodada)
        for (const Recusa& caso : recusas) {
            SCOPED_TRACE(QStringLiteral("%1, round %2")
                             .arg(QString::fromUtf8(caso.etiqueta))
                             .arg(rodada)
                             .toStdString());
            avisos_.mensagens.clear();
            EXPECT_FALSE(identifica(QString::fromUtf8(caso.etiqueta)));
            ASSERT_EQ(avisos_.mensagens.size(), 1u);
            const MensagemEstacao& m = avisos_.mensagens.front();
            EXPECT_EQ(m.texto, caso.texto());
            EXPECT_EQ(m.forma, MensagemEstacao::Forma::VariasLinhas);
            EXPECT_EQ(m.tamanhoPainel, caso.tamanhoPainel);
            EXPECT_EQ(m.tamanhoTexto, caso.tamanhoTexto);
            // The refusal reset the station.
            EXPECT_FALSE(estacao.Pesando());
            EXPECT_TRUE(estacao.CarcacaPesagemConferencia().id_registro_abate.isNull());
            EXPECT_FALSE(estacao.dadosEtiqueta().has_value());
        }
}

TEST_P(Identificacao, ParametrosDaEmpresaEConfiguracaoDecidemMarcacaoEQuarteio) {
    // Marking matters only when the company blocks unmarked halves (2).
    ContextoEstacao c = contexto();
    c.bloqueiaQuarteioPesagemConf = 1;
    abre(c);
    EXPECT_TRUE(identifica(QStringLiteral("R100000000000810")));
    // With quartering stock 'P' a quartered half is accepted.
    executa(QStringLiteral("update zelta.config_zelta set gerar_estoque_abate = 'P'"));
    EXPECT_TRUE(identifica(QStringLiteral("R100000000001210")));
    EXPECT_TRUE(avisos_.mensagens.empty()) << avisos_.textos().join('\n').toStdString();
}

TEST_P(Identificacao, MeiaComConferenciaPendenteEAceitaDeNovo) {
    auto& estacao = abre();
    ASSERT_TRUE(identifica(QStringLiteral("R100000000000310")));
    EXPECT_TRUE(estacao.Pesando());
}

TEST_P(Identificacao, AceitaPreencheORegistroETaraEMostraPesoAbate) {
    auto& estacao = abre();
    // Carcass 5 has a slaughter tare: read-only. Label side "B" is half 2; the label keeps its "B".
    ASSERT_TRUE(identifica(QStringLiteral("R1000000000005B9")));
    const TCarcacaPesagemConferencia& r = estacao.CarcacaPesagemConferencia();
    EXPECT_EQ(r.id_registro_abate.toInt(), 1000000000005);
    EXPECT_EQ(r.banda.toInt(), 2);
    EXPECT_EQ(r.EtiquetaLida.toString(), "R1000000000005B9");
    EXPECT_EQ(r.id_carcaca_pesagem.toInt(), 5);
    EXPECT_DOUBLE_EQ(r.pesoQuente.toDouble(), 139.8);
    EXPECT_DOUBLE_EQ(r.tara_abate.toDouble(), 2.5);
    EXPECT_EQ(r.nome_terminal.toString(), "TESTE");
    EXPECT_EQ(r.data_conferencia.toDateTime().date(), hoje_);
    // On SQLite the id is taken by the confirmation's transaction (the sequence is a row of the plant).
    if (GetParam() == Backend::SQLite)
        EXPECT_TRUE(r.id_carcaca_pesagem_conferencia.isNull());
    else
        EXPECT_GT(r.id_carcaca_pesagem_conferencia.toInt(), 7);
    EXPECT_DOUBLE_EQ(r.fatorCarcaca.toDouble(), 0.0) << "the factor switch is off";
    EXPECT_DOUBLE_EQ(estacao.tara(), 2.5);
    EXPECT_FALSE(estacao.taraEditavel());
    EXPECT_TRUE(estacao.exibicao().pesoAbateVisivel);
    EXPECT_EQ(estacao.exibicao().pesoAbate, "139.800");
    ASSERT_TRUE(estacao.dadosEtiqueta().has_value());
    EXPECT_EQ(estacao.dadosEtiqueta()->descricaoEspecie, "BOI");
    EXPECT_EQ(estacao.dadosEtiqueta()->sequenciaAbate, 1);
    EXPECT_TRUE(estacao.Pesando());

    // Without a slaughter tare: the species group's tare, writable (carcass 4 is a heifer, group 2).
    ASSERT_TRUE(identifica(QStringLiteral("R100000000000410")));
    EXPECT_DOUBLE_EQ(estacao.tara(), 2.2);
    EXPECT_TRUE(estacao.taraEditavel());
    // Without a group tare either: the company's default.
    executa(QStringLiteral("delete from zelta_pec.tara_grupo_especie"));
    ASSERT_TRUE(identifica(QStringLiteral("R100000000000420")));
    EXPECT_DOUBLE_EQ(estacao.tara(), 2.4);
}

TEST_P(Identificacao, FatorSoComAChaveDaListaLigada) {
    ContextoEstacao c = contexto();
    c.utilizandoFator = true;
    auto& estacao = abre(c);
    ASSERT_TRUE(identifica(QStringLiteral("R100000000000520")));
    EXPECT_DOUBLE_EQ(estacao.CarcacaPesagemConferencia().fatorCarcaca.toDouble(), 1.5);
    EXPECT_EQ(estacao.tipoFator(), "P");
    EXPECT_DOUBLE_EQ(estacao.k(), 0.5);
}

TEST_P(Identificacao, PesoAbateSoComOParametroDaEmpresa) {
    ContextoEstacao c = contexto();
    c.exibirPesoAbate = 0;
    auto& estacao = abre(c);
    ASSERT_TRUE(identifica(QStringLiteral("R100000000000520")));
    EXPECT_FALSE(estacao.exibicao().pesoAbateVisivel);
}

TEST_P(Identificacao, EtiquetaIlegivelVaiParaOTratamentoGeral) {
    auto& estacao = abre();
    for (const char* etiqueta :
         {"RABCDEFGHIJKLM10", "R1000000000002X0", "R10000000000", "R             10"}) {
        SCOPED_TRACE(etiqueta);
        estacao.setEtiqueta(QString::fromLatin1(etiqueta));
        EXPECT_THROW(estacao.IdentificaCarcaca(QString::fromLatin1(etiqueta)), std::exception);
        EXPECT_TRUE(avisos_.mensagens.empty());
        EXPECT_FALSE(estacao.Pesando()) << "a label that cannot be read arms nothing";
    }
}

struct Completa {
    const char* digitada;
    bool manual;
    const char* resultado;
};

TEST_P(Identificacao, RegraDeComplemento) {
    const Completa casos[] = {
        {"1234510", true, "R000000001234510"},
        {"A12345610", true, "A000000012345610"},
        {"R210", true, "R000000000000210"},
        {"100000000000220", true, "R100000000000220"},
        {"PA", true, "PA"},
        // A 12-digit box code has its own layout of 12 digits: kept.
        {"123456789012", true, "123456789012"},
        {"R1000000000002201", true, "R1000000000002201"},
        {"1234510", false, "1234510"},
    };
    auto& estacao = abre();
    estacao.btnAbrirPesagemClick();
    for (const Completa& c : casos) {
        SCOPED_TRACE(c.digitada);
        estacao.setManual(c.manual);
        estacao.setEtiqueta(QString::fromLatin1(c.digitada));
        try {
            estacao.edtManualIDExit();
        } catch (const std::exception&) {
            // The completed text may not be readable; the completion is what is checked here.
        }
        EXPECT_EQ(estacao.etiqueta(), QString::fromLatin1(c.resultado));
    }
}

TEST_P(Identificacao, LeitorEntregaAEtiquetaSemComplementoELimpaAMensagem) {
    auto& estacao = abre();
    estacao.setManual(true);
    estacao.leituraLeitor(QStringLiteral("  R100000000000710\r\n"));
    EXPECT_EQ(estacao.etiqueta(), "R100000000000710");
    EXPECT_TRUE(estacao.Pesando());
    // Reader labels are never completed: a short one cannot be read. It goes to the general error
    // handling and leaves the station idle.
    estacao.leituraLeitor(QStringLiteral("R210"));
    EXPECT_EQ(estacao.etiqueta(), "R210");
    EXPECT_TRUE(avisos_.mensagens.empty());
    EXPECT_EQ(avisos_.erros.size(), 1);
    EXPECT_FALSE(estacao.Pesando());
}

TEST_P(Identificacao, SegundaViaSoParaFuncionarioComPermissao) {
    auto& estacao = abre();
    EXPECT_TRUE(estacao.PermiteSegundaVia(QStringLiteral("SUPERVISOR")));
    EXPECT_FALSE(estacao.PermiteSegundaVia(QStringLiteral("OPERADOR")));
    EXPECT_FALSE(estacao.PermiteSegundaVia(QStringLiteral("NINGUEM"))) << "no employee row";
}

INSTANTIATE_TEST_SUITE_P(Backends, Identificacao, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
