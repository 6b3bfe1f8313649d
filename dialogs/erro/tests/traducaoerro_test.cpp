#include "erro/tests/erroplant.h"
#include "erro/traducaoerro.h"

#include "core/guard.h"
#include "db/error.h"
#include "session/u_zelta.h"

#include <stdexcept>

namespace {

using db::Backend;

// ---- The ordinary path: the ERP's function words the error; the raw text stays technical. ----

struct CasoTraducao {
    const char* nome;
    QString mensagem;
    QStringList linhas;
};

class TraducaoBackends : public ErroPlant {};

const CasoTraducao kCasos[] = {
    {"Traduzida",
     QStringLiteral("ORA-00001: unique constraint (ZELTA_PEC.PK_CARCACA) violated"),
     {QStringLiteral("Registro já cadastrado!")}},
    {"TraduzidaSemDiferencaDeCaixa",
     QStringLiteral("erro: DATABASE IS LOCKED"),
     {QStringLiteral("Registro em uso por outro usuário. Tente novamente.")}},
    // No pattern matches: the raw text itself, broken into lines of at most 60 characters.
    {"NaoTraduzida",
     QStringLiteral(
         "A balança não respondeu dentro do tempo de espera configurado para a estação de pesagem."),
     {QStringLiteral("A balança não respondeu dentro do tempo de espera"),
      QStringLiteral("configurado para a estação de pesagem.")}},
    // The token in lower case is an ordinary error.
    {"TokenEmMinusculas",
     QStringLiteral("ORA-20001: ctb_online falhou"),
     {QStringLiteral("ORA-20001: ctb_online falhou")}},
};

TEST_P(TraducaoBackends, MensagemDoBancoERawComoTecnica) {
    for (const CasoTraducao& caso : kCasos) {
        SCOPED_TRACE(caso.nome);
        const qint64 antes = inconsistencias();
        TraducaoErro traducao(*database_);
        EXPECT_FALSE(TraducaoErro::erroContabil(caso.mensagem));
        const MensagemErro m = traducao.traduz(caso.mensagem);
        EXPECT_EQ(m.linhas, caso.linhas);
        EXPECT_EQ(m.tecnica, caso.mensagem);
        EXPECT_EQ(inconsistencias(), antes);
    }
}

// A translation that says nothing (an empty text, which Oracle holds as null, or blanks): the
// operator reads the raw text rather than an empty box.
TEST_P(TraducaoBackends, TraducaoVaziaMostraOTextoBruto) {
    struct Caso {
        const char* nome;
        const char* traducao;
    };
    for (const Caso caso : {Caso{"Vazia", ""}, Caso{"EmBranco", "   "}}) {
        SCOPED_TRACE(caso.nome);
        db::Query(*admin_, QStringLiteral("delete from zelta.mensagem_erro where id_mensagem_erro = 1"))
            .exec();
        db::Query(*admin_,
                  QStringLiteral("insert into zelta.mensagem_erro (id_mensagem_erro, padrao, mensagem) "
                                 "values (1, '%etiqueta ilegível%', :m)"))
            .bind(u"m", QString::fromUtf8(caso.traducao))
            .exec();
        const QString bruto = QStringLiteral("Erro 9: etiqueta ilegível na leitora");
        const MensagemErro m = TraducaoErro(*database_).traduz(bruto);
        EXPECT_EQ(m.linhas, QStringList{bruto});
        EXPECT_EQ(m.tecnica, bruto);
    }
}

// A raw text full of quotes and comment markers travels as a bound value: it is words, never SQL.
TEST_P(TraducaoBackends, TextoComSqlViajaComoValor) {
    const QString texto = QStringLiteral("x'); delete from zelta.mensagem_erro; -- /* %");
    TraducaoErro traducao(*database_);
    EXPECT_EQ(traducao.traduz(texto).linhas, QStringList{texto});
    EXPECT_GT(conta(QStringLiteral("select count(*) from zelta.mensagem_erro")), 0);
}

// The connection is gone: the operator reads the raw text, and the failure of the translation
// follows the technical message.
TEST_P(TraducaoBackends, TraducaoFalhaSemConexao) {
    const QString bruto = QStringLiteral("ORA-00001: unique constraint violated");
    ASSERT_NO_FATAL_FAILURE(perdeConexao());
    TraducaoErro traducao(*database_);
    const MensagemErro m = traducao.traduz(bruto);
    EXPECT_EQ(m.linhas, QStringList{bruto});
    // The server's text of the failure may run over several lines.
    const QString esperado =
        bruto + QLatin1Char('\n') + QString::fromUtf8(TraducaoErro::kPrefixoFalhaTraducao);
    EXPECT_TRUE(m.tecnica.startsWith(esperado)) << m.tecnica.toStdString();
    EXPECT_GT(m.tecnica.size(), esperado.size());
}

// Errors the library raises reach the translation with their details: the server's text and code of
// a failing statement, and the server's text behind the fixed message of ProximoSequencial.
TEST_P(TraducaoBackends, ErrosDaBibliotecaMantemDetalhesTecnicos) {
    struct Caso {
        const char* nome;
        std::function<void()> falha;
    };
    const Caso casos[] = {
        {"ComandoDoServidor",
         [&] {
             db::Query(database_->connection(), QStringLiteral("select * from zelta.nao_existe")).open();
         }},
        {"ProximoSequencial", [&] { ProximoSequencial(QStringLiteral("zelta.sq_nao_existe"), *database_); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QString mensagem;
        QString tecnica;
        QString codigo;
        QString causa;
        ui::ScopedErrorHandler handler([&](const QString& m) {
            mensagem = m;
            tecnica = TraducaoErro(*database_).traduz(m, ui::errorInReport()).tecnica;
            try {
                std::rethrow_exception(ui::errorInReport());
            } catch (const db::Error& e) {
                codigo = e.sqlState();
                causa = e.cause();
            }
        });
        ui::runGuarded(caso.falha);
        ASSERT_FALSE(mensagem.isEmpty());
        QStringList esperado{mensagem};
        if (!codigo.isEmpty())
            esperado << QString::fromUtf8(TraducaoErro::kPrefixoCodigo) + codigo;
        if (!causa.isEmpty())
            esperado << QString::fromUtf8(TraducaoErro::kPrefixoCausa) + causa;
        EXPECT_EQ(tecnica.split(QLatin1Char('\n')), esperado);
        if (GetParam() == Backend::PostgreSQL) {
            EXPECT_FALSE(codigo.isEmpty()) << "the server gives its error code";
        }
        if (std::string(caso.nome) == "ProximoSequencial") {
            EXPECT_TRUE(mensagem.endsWith(QStringLiteral(" não existe!"))) << mensagem.toStdString();
            EXPECT_FALSE(causa.isEmpty()) << "the server's text behind the fixed message";
        } else {
            EXPECT_TRUE(mensagem.contains(QStringLiteral("nao_existe"))) << mensagem.toStdString();
        }
    }
}

// ---- The accounting path ----

TEST_P(TraducaoBackends, ErroContabilGravaMostraELimpa) {
    struct Caso {
        const char* nome;
        bool comPendentes;
        qint64 linhasNoRelatorio;
    };
    // The seed has three pending inconsistencies; the host's session names no company, so all of them.
    for (const Caso caso : {Caso{"ComLinhas", true, 3}, Caso{"SemLinhas", false, 0}}) {
        SCOPED_TRACE(caso.nome);
        if (!caso.comPendentes)
            db::Query(*admin_, QStringLiteral("delete from zelta_fis.inconsistencia_contabil_pendente"))
                .exec();
        const QString mensagem = QStringLiteral("ORA-20001: erro na contabilização CTB_ONLINE: lote 12");
        ASSERT_TRUE(TraducaoErro::erroContabil(mensagem));
        qint64 vistas = -1;
        TraducaoErro(*database_).processaErroContabil([&] { vistas = inconsistencias(); });
        EXPECT_EQ(vistas, caso.linhasNoRelatorio);
        EXPECT_EQ(inconsistencias(), 0);
    }
}

// Only the database server's text of an error makes it an accounting error: a message the library
// composed, from a label the operator read for instance, never does, whatever it holds.
TEST_P(TraducaoBackends, ErroContabilSoPeloTextoDoServidor) {
    struct Caso {
        const char* nome;
        std::exception_ptr erro;
        bool contabil;
    };
    const Caso casos[] = {
        {"DoServidor",
         erroDoServidor(QStringLiteral("ORA-20001: erro na contabilização CTB_ONLINE: lote 12")), true},
        {"DoServidorEmMinusculas", erroDoServidor(QStringLiteral("ORA-20001: ctb_online falhou")), false},
        {"DoServidorSemToken", erroDoServidor(QStringLiteral("ORA-20002: lote fechado")), false},
        // A fixed message of a routine with the server's text behind it.
        {"CausaDoServidor",
         std::make_exception_ptr(db::Error(QStringLiteral("Sequence X não existe!"), QStringLiteral("P0001"),
                                           QStringLiteral("ORA-20001: CTB_ONLINE"))),
         true},
        {"MensagemFixaComTokenCausaSem",
         std::make_exception_ptr(db::Error(QStringLiteral("Etiqueta RCTB_ONLINE00010 inválida"),
                                           QStringLiteral("P0001"),
                                           QStringLiteral("ORA-20002: lote fechado"))),
         false},
        // Composed by the library from a label: no server code, no server text.
        {"DaBibliotecaSemCodigo",
         std::make_exception_ptr(db::Error(QStringLiteral("Campo 'CTB_ONLINE000' não encontrado."))), false},
        {"ConversaoDeEtiqueta",
         std::make_exception_ptr(std::invalid_argument("'CTB_ONLINE000' não é um valor numérico válido")),
         false},
        {"Nenhum", std::exception_ptr{}, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(TraducaoErro::erroContabil(caso.erro), caso.contabil);
    }
}

// Recording the inconsistencies fails (here a trigger refuses one of them): the clean-up runs all
// the same (a leftover row of the report table is gone) and the recording's failure continues.
TEST_P(TraducaoBackends, ErroContabilLimpaTambemQuandoAGravacaoFalha) {
    if (GetParam() == Backend::PostgreSQL) {
        db::Query(*admin_, QStringLiteral("create function zelta_fis.recusa_inconsistencia() returns trigger "
                                          "language plpgsql as $$ begin raise exception 'gravacao recusada'; "
                                          "end $$"))
            .exec();
        db::Query(*admin_, QStringLiteral("create trigger recusa before insert on "
                                          "zelta_fis.inconsistencia_contabilizacao for each row when "
                                          "(new.especie = 'RECUSADA') execute function "
                                          "zelta_fis.recusa_inconsistencia()"))
            .exec();
    } else {
        db::Query(*admin_, QStringLiteral("create trigger zelta_fis.recusa before insert on "
                                          "inconsistencia_contabilizacao when new.especie = 'RECUSADA' "
                                          "begin select raise(abort, 'gravacao recusada'); end"))
            .exec();
    }
    db::Query(*admin_, QStringLiteral("insert into zelta_fis.inconsistencia_contabil_pendente "
                                      "(id_inconsistencia_pendente, codigo_empresa, data, especie) "
                                      "values (99, 1, :data, 'RECUSADA')"))
        .bind(u"data", QDateTime(QDate(2024, 3, 5), QTime(0, 0)))
        .exec();
    db::Query(*admin_, QStringLiteral("insert into zelta_fis.inconsistencia_contabilizacao "
                                      "(codigo_empresa, data, especie) values (1, :data, 'DE ANTES')"))
        .bind(u"data", QDateTime(QDate(2024, 3, 4), QTime(0, 0)))
        .exec();
    ASSERT_EQ(inconsistencias(), 1);
    bool mostrou = false;
    try {
        TraducaoErro(*database_).processaErroContabil([&] { mostrou = true; });
        ADD_FAILURE() << "the recording's failure continues";
    } catch (const db::Error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("gravacao recusada"))) << e.what();
    }
    EXPECT_FALSE(mostrou);
    EXPECT_EQ(inconsistencias(), 0);
}

TEST_P(TraducaoBackends, ErroContabilLimpaTambemQuandoORelatorioFalha) {
    qint64 vistas = -1;
    EXPECT_THROW(TraducaoErro(*database_).processaErroContabil([&] {
        vistas = inconsistencias();
        throw std::runtime_error("impressora indisponível");
    }),
                 std::runtime_error);
    EXPECT_GT(vistas, 0);
    EXPECT_EQ(inconsistencias(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, TraducaoBackends, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

// ---- Without a database ----

TEST(TraducaoErroTexto, TokenContabilSoComCaixaExata) {
    const std::pair<const char*, bool> casos[] = {
        {"CTB_ONLINE", true},  {"ORA-20001: falha CTB_ONLINE", true},
        {"ctb_online", false}, {"Ctb_Online", false},
        {"CTB ONLINE", false},
    };
    for (const auto& [texto, contabil] : casos)
        EXPECT_EQ(TraducaoErro::erroContabil(QString::fromUtf8(texto)), contabil) << texto;
}

// Two shown lines: header, the two lines, an empty line, the second header, the raw message, each
// ended by CR LF.
TEST(TraducaoErroTexto, TextoDaCopiaLinhaALinha) {
    EXPECT_EQ(
        TraducaoErro::textoCopia({QStringLiteral("Registro já cadastrado!"), QStringLiteral("Verifique.")},
                                 QStringLiteral("ORA-00001: unique constraint violated")),
        QStringLiteral("****** Mensagem Exibida ******\r\n"
                       "Registro já cadastrado!\r\n"
                       "Verifique.\r\n"
                       "\r\n"
                       "****** Mensagem Técnica ******\r\n"
                       "ORA-00001: unique constraint violated\r\n"));
    // Inner line breaks of the technical message end in CR LF too.
    EXPECT_TRUE(TraducaoErro::textoCopia({QStringLiteral("a")}, QStringLiteral("b\nCódigo do erro: 23505"))
                    .endsWith(QStringLiteral("b\r\nCódigo do erro: 23505\r\n")));
}

TEST(TraducaoErroTexto, DetalhesSoDeErrosDoBanco) {
    const QString m = QStringLiteral("Sequence X não existe!");
    EXPECT_EQ(TraducaoErro::mensagemTecnica(m, {}), m);
    EXPECT_EQ(TraducaoErro::mensagemTecnica(m, std::make_exception_ptr(std::runtime_error("x"))), m);
    EXPECT_EQ(TraducaoErro::mensagemTecnica(m, std::make_exception_ptr(db::Error(m))), m);
    EXPECT_EQ(TraducaoErro::mensagemTecnica(
                  m, std::make_exception_ptr(
                         db::Error(m, QStringLiteral("42P01"), QStringLiteral("relation missing")))),
              m + QStringLiteral("\nCódigo do erro: 42P01\nCausa: relation missing"));
}

} // namespace
