/*
 * Checks the reversal of a check weighing: which row the presenter picks, when OK deletes it and
 * what the operator is told. A test opens the reversal on top of a station, either keeps the
 * terminal's last weighing or supplies a label, and then presses OK. Results are read back as rows
 * left in the table, messages recorded in avisos_ and the station's own state. The seed holds 7
 * check weighings, so a total of 7 means nothing was deleted and 6 means one was.
 */
#include "station/tests/estacaofixture.h"

#include "station/estornopresenter.h"

using db::Backend;

namespace {

class Estorno : public EstacaoTest {
  protected:
    // The station is opened first because the reversal keeps working on it. The returned reference
    // lasts until the next call or TearDown, whichever comes first.
    EstornoPresenter& abreEstorno(const ContextoEstacao& c) {
        abre(c);
        estorno_ = std::make_unique<EstornoPresenter>(*database_, *estacao_, avisos_);
        estorno_->abre();
        return *estorno_;
    }
    void TearDown() override {
        // The reversal was built on *estacao_, so it is destroyed before the base resets the
        // station.
        estorno_.reset();
        EstacaoTest::TearDown();
    }
    // Only the terminal and the reader type vary here. The terminal decides which last weighing is
    // offered on opening; the type decides between typed labels ("L") and the serial reader ("S").
    ContextoEstacao terminal(const char* nome, const char* tipoLeitor) const {
        ContextoEstacao c = contexto();
        c.nomeTerminal = QString::fromLatin1(nome);
        c.tipoLeitor = QString::fromLatin1(tipoLeitor);
        return c;
    }
    bool existe(qint64 id) {
        return conta(QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia "
                                    "where id_carcaca_pesagem_conferencia = %1")
                         .arg(id)) == 1;
    }
    // Copies the carcass ids from registro_abate, so an unknown registro inserts nothing and
    // raises no error. The label is built from the record, the half and a final 0: record
    // 1000000000003 with half 1 gives R100000000000310. %2 appears twice and a single arg(banda)
    // fills both places.
    void insereConferencia(qint64 id, qint64 registro, int banda, const char* terminal,
                           const char* situacao) {
        executa(QStringLiteral(
                    "insert into zelta_pec.carcaca_pesagem_conferencia (id_carcaca_pesagem_conferencia, "
                    "id_carcaca_pesagem, id_registro_abate, banda, data_conferencia, peso_conferencia, "
                    "nome_terminal, etiqueta_rastreabilidade, usuario_conferencia, situacao) "
                    "select %1, r.id_carcaca_pesagem, r.id_registro_abate, %2, {sysdate}, 100, '%3', "
                    "'R' || r.id_registro_abate || '%2' || '0', 'OPERADOR', '%4' "
                    "from zelta_pec.registro_abate r where r.id_registro_abate = %5")
                    .arg(id)
                    .arg(banda)
                    .arg(QString::fromLatin1(terminal), QString::fromLatin1(situacao))
                    .arg(registro));
    }
    std::unique_ptr<EstornoPresenter> estorno_;
};

// Compared whole with what the presenter shows, so punctuation counts too, such as the blank
// before the "!" in kInexistente.
const QString kNaoInformada = QStringLiteral("Operação não permitida! Etiqueta não informada!");
const QString kInexistente =
    QStringLiteral("Número de Etiqueta inexistente ou não foi lida na Conferência de Abate !");
const QString kQuarteada = QStringLiteral("Operação não permitida! Esta Carcaça já foi quarteada!");
const QString kSucesso = QStringLiteral("Estorno realizado com sucesso!");
const QString kJaEstornada = QStringLiteral("Operação não permitida! Esta Pesagem já foi estornada!");

// DEMO's last weighing is id 7, and its label R100000000000620 reads as record 1000000000006, half
// 2. The final identification shows that deleting the row also frees the half for the station.
TEST_P(Estorno, DigitadaAbreNaUltimaPesagemDoTerminalEEstorna) {
    auto& e = abreEstorno(terminal("DEMO", "L"));
    EXPECT_TRUE(e.entradaManual());
    EXPECT_TRUE(e.ultimaPesagem());
    EXPECT_FALSE(e.entradaLeitorHabilitada());
    EXPECT_EQ(e.etiqueta(), "R100000000000620");
    ASSERT_TRUE(e.dados().has_value());
    EXPECT_EQ(e.dados()->idCarcacaPesagemConferencia, 7);
    EXPECT_EQ(e.dados()->banda, 2);
    EXPECT_TRUE(e.okHabilitado());
    e.SpeedButton2Click();
    EXPECT_EQ(avisos_.textos(), QStringList{kSucesso});
    EXPECT_EQ(avisos_.mensagens[0].tamanhoPainel, 20);
    EXPECT_FALSE(existe(7));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia")), 6);
    EXPECT_FALSE(estacao_->Estorno());
    // The station's grids were refreshed without the row.
    for (const PesagemConferenciaLinha& l : estacao_->pesagens())
        EXPECT_NE(l.idCarcacaPesagemConferencia, 7);
    // The half may be weighed again.
    EXPECT_TRUE(identifica(QStringLiteral("R100000000000620")));
}

// Another station reverses the same weighing between OK's lookup and its deletion: nothing is
// deleted here, and the operator hears a refusal, not a success.
TEST_P(Estorno, PesagemEstornadaAntesPorOutraEstacaoERecusada) {
    auto& e = abreEstorno(terminal("DEMO", "L"));
    ASSERT_EQ(e.dados()->idCarcacaPesagemConferencia, 7);
    bool noOk = false;
    bool outraEstornou = false;
    QObject::connect(&e, &EstornoPresenter::alterado, [&] {
        // The signal also fires outside OK and while no weighing is loaded. The flags let the
        // outside deletion run once, only after OK has begun and found its row; any earlier and
        // the lookup itself would fail, giving another message.
        if (!noOk || outraEstornou || !e.dados())
            return;
        // OK has just looked the label up again and found the weighing.
        outraEstornou = true;
        executa(QStringLiteral(
            "delete from zelta_pec.carcaca_pesagem_conferencia where id_carcaca_pesagem_conferencia = 7"));
    });
    noOk = true;
    e.SpeedButton2Click();
    ASSERT_TRUE(outraEstornou);
    EXPECT_EQ(avisos_.textos(), QStringList{kJaEstornada});
    EXPECT_EQ(avisos_.mensagens[0].forma, MensagemEstacao::Forma::UmaLinha);
    EXPECT_EQ(avisos_.mensagens[0].tamanhoPainel, 20);
    // The one missing row is the one deleted in the handler above; OK removed nothing more.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia")), 6);
    EXPECT_FALSE(estacao_->Estorno());
    for (const PesagemConferenciaLinha& l : estacao_->pesagens())
        EXPECT_NE(l.idCarcacaPesagemConferencia, 7);
}

TEST_P(Estorno, TerminalSemPesagemNoDiaAbreVazioEOkRecusa) {
    auto& e = abreEstorno(terminal("TESTE", "L"));
    EXPECT_TRUE(e.etiqueta().isEmpty());
    EXPECT_FALSE(e.okHabilitado());
    // The click handler is called directly although okHabilitado() is false, so the handler has to
    // refuse by itself and not rely on a disabled button.
    e.SpeedButton2Click();
    EXPECT_EQ(avisos_.textos(), QStringList{kNaoInformada});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia")), 7);
}

TEST_P(Estorno, LeitorSubstituiAUltimaPesagemPelaEtiquetaLida) {
    auto& e = abreEstorno(terminal("BALANCA01", "S"));
    EXPECT_FALSE(e.entradaManual());
    EXPECT_FALSE(e.opcoesHabilitadas());
    EXPECT_EQ(e.etiqueta(), "R100000000000310") << "BALANCA01's latest weighing (id 4)";
    // The reading arrives with a leading blank and a CR, and both are gone from the label. It
    // replaces the weighing offered on opening, so OK deletes id 1 and leaves id 4.
    e.leituraLeitor(QStringLiteral(" R100000000000110\r"));
    EXPECT_EQ(e.etiqueta(), "R100000000000110");
    ASSERT_TRUE(e.dados().has_value());
    EXPECT_EQ(e.dados()->idCarcacaPesagemConferencia, 1);
    e.SpeedButton2Click();
    EXPECT_FALSE(existe(1));
    EXPECT_TRUE(existe(4));
}

TEST_P(Estorno, EtiquetaDigitadaCompletadaENaoEncontrada) {
    auto& e = abreEstorno(terminal("TESTE", "L"));
    e.rdbEtiquetaClick();
    EXPECT_TRUE(e.etiquetaEditavel());
    EXPECT_TRUE(e.pesquisaHabilitada());
    // Carcass 7 has no check weighing.
    e.setEtiqueta(QStringLiteral("100000000000710"));
    // Leaving the field completes the label with its "R", looks it up and shows the first message.
    // The OK below repeats the lookup, hence two equal messages at the end.
    e.edtEtiquetaExit();
    EXPECT_EQ(e.etiqueta(), "R100000000000710");
    EXPECT_FALSE(e.okHabilitado());
    ASSERT_EQ(avisos_.mensagens.size(), 1u);
    EXPECT_EQ(avisos_.mensagens[0].forma, MensagemEstacao::Forma::Etiquetas);
    EXPECT_EQ(avisos_.mensagens[0].texto, kInexistente);
    // OK looks it up again: nothing deleted.
    e.SpeedButton2Click();
    EXPECT_EQ(avisos_.textos(), (QStringList{kInexistente, kInexistente}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia")), 7);
}

// Id 4 is pending and was weighed at BALANCA01, yet TESTE reverses it: a typed label is not
// limited to the terminal's own weighings.
TEST_P(Estorno, PendenteEstornadaComoLiberada) {
    auto& e = abreEstorno(terminal("TESTE", "L"));
    e.rdbEtiquetaClick();
    e.setEtiqueta(QStringLiteral("R100000000000310"));
    e.edtEtiquetaExit();
    e.SpeedButton2Click();
    EXPECT_FALSE(existe(4));
    EXPECT_EQ(avisos_.textos(), QStringList{kSucesso});
}

TEST_P(Estorno, QuarteioBloqueiaSoComEstoqueDeAbateE) {
    struct Caso {
        const char* estoque;
        bool estorna;
    };
    for (const Caso c : {Caso{"E", false}, Caso{"P", true}, Caso{"N", true}}) {
        SCOPED_TRACE(c.estoque);
        // The fixture is shared by the three rounds, so the messages must be emptied. Row 50 also
        // survives the refused "E" round and has to go before the same id is inserted again.
        avisos_.mensagens.clear();
        executa(QStringLiteral("update zelta.config_zelta set gerar_estoque_abate = '%1'")
                    .arg(QLatin1String(c.estoque)));
        // Half 1 of carcass 12 is quartered.
        executa(QStringLiteral(
            "delete from zelta_pec.carcaca_pesagem_conferencia where id_carcaca_pesagem_conferencia = 50"));
        insereConferencia(50, 1000000000012, 1, "OUTRO", "L");
        auto& e = abreEstorno(terminal("TESTE", "L"));
        e.rdbEtiquetaClick();
        e.setEtiqueta(QStringLiteral("R100000000001210"));
        e.edtEtiquetaExit();
        // quarteada follows the stock setting, not just the quartering: the same quartered half
        // gives true with "E" and false with "P" or "N".
        EXPECT_TRUE(e.dados()->quarteada != c.estorna);
        e.SpeedButton2Click();
        EXPECT_EQ(existe(50), !c.estorna);
        EXPECT_EQ(avisos_.textos(), QStringList{c.estorna ? kSucesso : kQuarteada});
    }
}

// Ids 4 and 60 carry the same label. Opened on BALANCA01's last weighing, OK deletes id 4 although
// 60 is newer, so it acts on the row found and not on the label alone. Typed at TESTE, the label
// finds 61, the newer of the two left, even though it is pending and 60 is released.
TEST_P(Estorno, EtiquetaEstornaAMaisNovaUltimaPesagemAQueSuaConsultaAchou) {
    // Half 1 of carcass 3: pending id 4 at BALANCA01, then released id 60 at another terminal.
    insereConferencia(60, 1000000000003, 1, "OUTRO", "L");
    {
        auto& e = abreEstorno(terminal("BALANCA01", "L"));
        EXPECT_EQ(e.etiqueta(), "R100000000000310");
        EXPECT_EQ(e.dados()->idCarcacaPesagemConferencia, 4);
        e.SpeedButton2Click();
        EXPECT_FALSE(existe(4));
        EXPECT_TRUE(existe(60));
    }
    insereConferencia(61, 1000000000003, 1, "OUTRO", "P");
    auto& e = abreEstorno(terminal("TESTE", "L"));
    e.rdbEtiquetaClick();
    e.setEtiqueta(QStringLiteral("R100000000000310"));
    e.edtEtiquetaExit();
    EXPECT_EQ(e.dados()->idCarcacaPesagemConferencia, 61);
    e.SpeedButton2Click();
    EXPECT_FALSE(existe(61));
    EXPECT_TRUE(existe(60));
}

TEST_P(Estorno, EtiquetaIlegivelVaiParaOTratamentoGeral) {
    auto& e = abreEstorno(terminal("TESTE", "L"));
    e.rdbEtiquetaClick();
    // The first label has letters where the record id goes, the second an X where the half goes.
    // Both make OK throw, and the station must still come out with Estorno() false and all 7 rows
    // in place.
    for (const char* etiqueta : {"RABCDEFGHIJKLM10", "R1000000000001X0"}) {
        SCOPED_TRACE(etiqueta);
        e.setEtiqueta(QString::fromLatin1(etiqueta));
        EXPECT_THROW(e.SpeedButton2Click(), std::exception);
        EXPECT_FALSE(estacao_->Estorno());
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia")), 7);
}

// A record id that no integer holds (written with an exponent) names no record: it is looked up as
// the number it is, never cast to an integer it cannot fit (undefined behaviour).
TEST_P(Estorno, EtiquetaComIdForaDosInteirosNaoEncontrada) {
    auto& e = abreEstorno(terminal("TESTE", "L"));
    e.rdbEtiquetaClick();
    // Each label keeps the usual 16 characters: "R", 13 for the record id, the half and a 0. The
    // ids therefore read 9999999999e99, -999999999e99 and 000000001e300, all with half 1.
    const char* const etiquetas[] = {"R9999999999e9910", "R-999999999e9910", "R000000001e30010"};
    for (const char* etiqueta : etiquetas) {
        SCOPED_TRACE(etiqueta);
        e.setEtiqueta(QString::fromLatin1(etiqueta));
        e.edtEtiquetaExit();
        EXPECT_FALSE(e.okHabilitado());
    }
    EXPECT_EQ(avisos_.textos(), (QStringList{kInexistente, kInexistente, kInexistente}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia")), 7);
}

// Runs every test above once on each database, so the SQL used here, including the {sysdate}
// placeholder, has to work on both.
INSTANTIATE_TEST_SUITE_P(Backends, Estorno, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
