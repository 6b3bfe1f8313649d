// The audit trail's file: one JSON object a line with its stable keys, the private folder, a rotation
// that keeps every line, and a folder that cannot take the trail (one warning, every failure logged).
#include "testsupport/scoped_environment.h"
#include "trilha/trilhaauditoria.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <vector>

namespace {

using testsupport::ScopedEnvironment;

// Every line of `arquivo`, each parsed (a line that is no JSON object fails the test).
std::vector<QJsonObject> linhas(const QString& arquivo) {
    std::vector<QJsonObject> resultado;
    QFile f(arquivo);
    // An unreadable file gives an empty result and no failure of its own, so callers must check
    // the number of lines.
    if (!f.open(QIODevice::ReadOnly))
        return resultado;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        // Each line ends in a newline, so the split leaves an empty last piece that is not an
        // event.
        if (linha.isEmpty())
            continue;
        QJsonParseError erro{};
        const QJsonDocument doc = QJsonDocument::fromJson(linha, &erro);
        // EXPECT is used because a fatal ASSERT needs a function returning void, and this one
        // returns the lines.
        EXPECT_EQ(erro.error, QJsonParseError::NoError) << linha.toStdString();
        EXPECT_TRUE(doc.isObject()) << linha.toStdString();
        resultado.push_back(doc.object());
    }
    return resultado;
}

mode_t modo(const QString& caminho) {
    // Zeroed first, so a failed lstat gives mode 0 and not stray memory. lstat also reports on a
    // symbolic link itself, not on its target. The mask drops the file type and keeps the
    // permission bits.
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(caminho).constData(), &info), 0) << caminho.toStdString();
    return info.st_mode & 0777;
}

TEST(TrilhaAuditoriaTest, CadaEventoEUmaLinhaJsonComHoraUtcTipoECamposNumaPastaPrivada) {
    QTemporaryDir raiz;
    const QString pasta = raiz.filePath(QStringLiteral("estado/pesagem")); // its parent is missing too
    std::vector<QString> avisos;
    // The limit of 1 << 20 bytes is far above two short lines, so no rotation interferes here.
    ArquivoTrilha trilha({pasta, 1 << 20, 3}, [&](const QString& t) { avisos.push_back(t); });
    // One millisecond of slack for the lower bound, as the trail's timestamps carry only
    // milliseconds.
    const QDateTime antes = QDateTime::currentDateTimeUtc().addMSecs(-1);
    // The quotes and the newline inside the value must be escaped. A raw newline would split the
    // event in two and break the count of lines below.
    ASSERT_TRUE(trilha.registra(QStringLiteral("confirmacao"),
                                {{QStringLiteral("etiqueta"), QStringLiteral("R1 \"aspas\"\nlinha")},
                                 {QStringLiteral("peso_liquido"), 110.5}}));
    ASSERT_TRUE(trilha.registra(QStringLiteral("recusa"), {{QStringLiteral("motivo"), QStringLiteral("x")}}));
    const auto lidas = linhas(trilha.arquivo());
    // Fatal, because the checks that follow index both elements.
    ASSERT_EQ(lidas.size(), 2u);
    EXPECT_EQ(lidas[0].value(u"evento").toString(), QLatin1String("confirmacao"));
    EXPECT_EQ(lidas[0].value(u"etiqueta").toString(), QStringLiteral("R1 \"aspas\"\nlinha"));
    EXPECT_DOUBLE_EQ(lidas[0].value(u"peso_liquido").toDouble(), 110.5);
    const QString ts = lidas[0].value(u"ts").toString();
    // The final "Z" marks UTC in the text itself, so a reader needs no knowledge of the
    // workstation's time zone.
    EXPECT_TRUE(ts.endsWith(QLatin1Char('Z'))) << ts.toStdString();
    const QDateTime quando = QDateTime::fromString(ts, Qt::ISODateWithMs);
    ASSERT_TRUE(quando.isValid()) << ts.toStdString();
    EXPECT_EQ(quando.timeSpec(), Qt::UTC);
    EXPECT_GE(quando, antes);
    EXPECT_LE(quando, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(lidas[1].value(u"evento").toString(), QLatin1String("recusa"));
    // Only the owner may enter the folder or read the file, whatever else the umask would have
    // allowed.
    EXPECT_EQ(modo(pasta), 0700u);
    EXPECT_EQ(modo(trilha.arquivo()), 0600u);
    EXPECT_TRUE(avisos.empty());
}

TEST(TrilhaAuditoriaTest, ARotacaoGuardaCadaLinhaEmOrdemEApagaSoOQuePassaDosArquivosMantidos) {
    QTemporaryDir raiz;
    const int mantidos = 3;
    ArquivoTrilha trilha({raiz.path(), 300, mantidos});
    // About 70 bytes a line: four lines to a file; 14 lines fill the current file and all three kept.
    const int total = 14;
    for (int i = 0; i < total; ++i)
        ASSERT_TRUE(trilha.registra(QStringLiteral("tara_manual"), {{QStringLiteral("n"), i}}));
    const QString atual = trilha.arquivo();
    std::vector<int> vistos;
    // Goes from the highest suffix, the oldest file, down to 0, the current file without a suffix,
    // so the numbers are collected in the order they were written. At four lines a file, ".3"
    // holds 0 to 3, ".2" holds 4 to 7, ".1" holds 8 to 11 and the current file 12 and 13.
    for (int n = mantidos; n >= 0; --n) {
        const QString arquivo = n == 0 ? atual : atual + QLatin1Char('.') + QString::number(n);
        ASSERT_TRUE(QFileInfo::exists(arquivo)) << arquivo.toStdString();
        // The limit holds after the write, so rotation has to happen before a line that would
        // exceed it.
        EXPECT_LE(QFileInfo(arquivo).size(), 300) << arquivo.toStdString();
        for (const QJsonObject& o : linhas(arquivo))
            vistos.push_back(o.value(u"n").toInt());
    }
    std::vector<int> esperados;
    for (int i = 0; i < total; ++i)
        esperados.push_back(i);
    // Equality of the whole sequence rules out a lost line, a repeated one and a wrong order at
    // once.
    EXPECT_EQ(vistos, esperados);

    // One more rotation: the oldest file goes, and only its lines.
    for (int i = total; i < total + 4; ++i)
        ASSERT_TRUE(trilha.registra(QStringLiteral("tara_manual"), {{QStringLiteral("n"), i}}));
    // The files kept are the current one plus three numbered ones, so a ".4" must not appear.
    EXPECT_FALSE(QFileInfo::exists(atual + QLatin1Char('.') + QString::number(mantidos + 1)));
    vistos.clear();
    for (int n = mantidos; n >= 0; --n)
        for (const QJsonObject& o : linhas(n == 0 ? atual : atual + QLatin1Char('.') + QString::number(n)))
            vistos.push_back(o.value(u"n").toInt());
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(vistos.empty());
    EXPECT_EQ(vistos.back(), total + 3);
    // The first number is left open, since it depends on how many lines the dropped file held. At
    // four lines a file, 0 to 3 go and 4 to 17 remain. Steps of exactly one show that nothing is
    // missing between them.
    for (size_t i = 1; i < vistos.size(); ++i)
        EXPECT_EQ(vistos[i], vistos[i - 1] + 1) << "a line lost inside the files kept";
}

TEST(TrilhaAuditoriaTest, UmaLinhaMaiorQueOTamanhoMaximoAindaEGravadaInteira) {
    QTemporaryDir raiz;
    // With a limit of 50 bytes, each line of over 200 exceeds it alone. The first goes whole into
    // the empty file, and the second causes a rotation instead of being cut or refused.
    ArquivoTrilha trilha({raiz.path(), 50, 2});
    const QString longa(200, QLatin1Char('x'));
    ASSERT_TRUE(trilha.registra(QStringLiteral("a"), {{QStringLiteral("t"), longa}}));
    ASSERT_TRUE(trilha.registra(QStringLiteral("b"), {{QStringLiteral("t"), longa}}));
    const auto atual = linhas(trilha.arquivo());
    const auto anterior = linhas(trilha.arquivo() + QStringLiteral(".1"));
    ASSERT_EQ(atual.size(), 1u);
    ASSERT_EQ(anterior.size(), 1u);
    EXPECT_EQ(anterior[0].value(u"evento").toString(), QLatin1String("a"));
    EXPECT_EQ(atual[0].value(u"t").toString(), longa);
}

// A folder that cannot take the trail (the tests may run as root, so no mode bits are used).
struct PastaRuim {
    // Becomes the suffix of the test's name, so it must be unique and made of ASCII letters,
    // digits or underscores.
    const char* nome;
    std::function<QString(const QTemporaryDir&)> prepara; // returns the trail folder
};

class PastaRuimTest : public ::testing::TestWithParam<PastaRuim> {};

TEST_P(PastaRuimTest, FalhaRegistradaNoLogACadaVezEAvisoAoOperadorSoUmaVez) {
    QTemporaryDir raiz;
    // Builds the obstacle inside raiz, which must stay alive until the last check because its
    // destructor removes the folder.
    const QString pasta = GetParam().prepara(raiz);
    std::vector<QString> avisos;
    ArquivoTrilha trilha({pasta, 1 << 20, 3}, [&](const QString& t) { avisos.push_back(t); });
    // Static because a message handler is a plain function pointer, so its lambda can capture
    // nothing. It is shared by all the parameter cases and must be cleared in each.
    static QStringList log;
    log.clear();
    const QtMessageHandler anterior =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& t) {
            // Other categories are left out, so unrelated Qt messages cannot change the count.
            if (QLatin1String(c.category) == QLatin1String("pesagem.audit"))
                log << t;
        });
    EXPECT_FALSE(trilha.registra(QStringLiteral("confirmacao"), {}));
    EXPECT_FALSE(trilha.registra(QStringLiteral("recusa"), {}));
    // Restored before the first fatal check, since an early return would leave this handler
    // installed for later tests.
    qInstallMessageHandler(anterior);
    // Two failed events give two log entries but a single notice to the operator.
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_TRUE(avisos[0].contains(pasta)) << avisos[0].toStdString();
    EXPECT_EQ(log.size(), 2);
    const EstadoPastaTrilha estado = verificaPastaTrilha(pasta);
    // Either flag may still be true on its own; what matters is that both are not, and that the
    // reason is given in words.
    EXPECT_FALSE(estado.privada && estado.gravavel);
    EXPECT_FALSE(estado.problema.isEmpty());
}

const PastaRuim kPastasRuins[] = {
    {"UmArquivoNoLugarDaPasta",
     [](const QTemporaryDir& r) {
         // Opening for writing creates the file, and the destructor closes it, leaving an empty
         // file where the folder should be.
         QFile f(r.filePath(QStringLiteral("trilha")));
         EXPECT_TRUE(f.open(QIODevice::WriteOnly));
         return f.fileName();
     }},
    {"UmLinkSimbolicoPlantado",
     [](const QTemporaryDir& r) {
         // The target is an ordinary existing folder, so the refusal can come only from the link.
         EXPECT_TRUE(QDir().mkpath(r.filePath(QStringLiteral("alvo"))));
         EXPECT_TRUE(QFile::link(r.filePath(QStringLiteral("alvo")), r.filePath(QStringLiteral("trilha"))));
         return r.filePath(QStringLiteral("trilha"));
     }},
    {"UmPaiQueEArquivo",
     [](const QTemporaryDir& r) {
         // No folder can be created beneath a regular file, not even by root.
         QFile f(r.filePath(QStringLiteral("pai")));
         EXPECT_TRUE(f.open(QIODevice::WriteOnly));
         return r.filePath(QStringLiteral("pai/trilha"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Pastas, PastaRuimTest, ::testing::ValuesIn(kPastasRuins),
                         [](const auto& caso) { return std::string(caso.param.nome); });

TEST(TrilhaAuditoriaTest, PastaDasConfiguracoesOuDoEstadoDoUsuario) {
    QTemporaryDir raiz;
    {
        // The inner block ends these overrides before the next case sets its own.
        const ScopedEnvironment estado("XDG_STATE_HOME", raiz.filePath(QStringLiteral("estado")).toUtf8());
        const ScopedEnvironment pasta("PESAGEM_AUDIT_DIR");
        // Names a file that is not created, so the size and count below are the built-in defaults.
        const ScopedEnvironment arquivo("PESAGEM_SETTINGS",
                                        raiz.filePath(QStringLiteral("nenhum.ini")).toUtf8());
        const ConfiguracaoTrilha c = ConfiguracaoTrilha::daInstalacao();
        EXPECT_EQ(c.pasta, raiz.filePath(QStringLiteral("estado/pesagem")));
        EXPECT_EQ(c.tamanhoMaximo, 10 * 1024 * 1024);
        EXPECT_EQ(c.arquivosMantidos, 10);
        // No event has been written yet, but the folder must exist for modo to read its mode
        // afterwards.
        const EstadoPastaTrilha e = verificaPastaTrilha();
        EXPECT_TRUE(e.privada && e.gravavel) << e.problema.toStdString();
        EXPECT_EQ(modo(c.pasta), 0700u);
    }
    {
        const QString ini = raiz.filePath(QStringLiteral("pesagem.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[audit]\nfolder=" + QFile::encodeName(raiz.filePath(QStringLiteral("t"))) +
                "\nmax_bytes=4096\nfiles_kept=2\n");
        // Closing flushes the buffered text, so the settings are on disk before they are read.
        f.close();
        const ScopedEnvironment arquivo("PESAGEM_SETTINGS", ini.toUtf8());
        const ScopedEnvironment pasta("PESAGEM_AUDIT_DIR");
        // Differs from the file's 4096 to show which source has priority. The folder and the
        // number of files have no such override and come from the file.
        const ScopedEnvironment tamanho("PESAGEM_AUDIT_MAX_BYTES", "8192");
        const ConfiguracaoTrilha c = ConfiguracaoTrilha::daInstalacao();
        EXPECT_EQ(c.pasta, raiz.filePath(QStringLiteral("t")));
        EXPECT_EQ(c.tamanhoMaximo, 8192) << "the environment wins";
        EXPECT_EQ(c.arquivosMantidos, 2);
    }
}

} // namespace
