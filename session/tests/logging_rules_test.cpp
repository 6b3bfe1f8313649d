// The library's logging rules from the installation settings: only its own categories are taken
// from the file (the host keeps its logging), the environment's value comes first, and the rules
// switch the categories the way QT_LOGGING_RULES does.
#include "session/logging_rules.h"
#include "testsupport/scoped_environment.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::ScopedEnvironment;

// With a warning threshold, info and debug stay off until a rule switches them on. One category
// lies under the library's prefix and the other outside it.
Q_LOGGING_CATEGORY(lcTeste, "pesagem.teste", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHospedeiro, "hospedeiro.teste", QtWarningMsg)

struct Caso {
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* nome;
    QByteArray arquivo;  // the [log] section's rules line
    QByteArray ambiente; // PESAGEM_LOG_RULES (empty: unset)
    QString regras;      // what is applied
};

class RegrasRegistroTest : public ::testing::TestWithParam<Caso> {};

TEST_P(RegrasRegistroTest, SoAsCategoriasDaBibliotecaEOAmbientePrimeiro) {
    QTemporaryDir pasta;
    const QString ini = pasta.filePath(QStringLiteral("pesagem.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[log]\nrules=" + GetParam().arquivo + "\n");
    // Closing flushes the text to disk before the settings are read.
    f.close();
    const ScopedEnvironment arquivo("PESAGEM_SETTINGS", ini.toUtf8());
    const ScopedEnvironment ambiente("PESAGEM_LOG_RULES");
    // Declared after the guard that clears the variable, so it is undone first and the outer guard
    // restores the original value last.
    std::unique_ptr<ScopedEnvironment> valor;
    if (!GetParam().ambiente.isEmpty())
        valor = std::make_unique<ScopedEnvironment>("PESAGEM_LOG_RULES", GetParam().ambiente);
    EXPECT_EQ(installationLoggingRules(), GetParam().regras);
}

// Semicolons separate rules on input and line breaks on output. In the second case "*.debug=true"
// is dropped because its wildcard would reach the host's categories too. In the third the
// environment replaces the file's rule instead of adding to it.
const Caso kCasos[] = {
    {"EntreAspasComPontoEVirgula",
     "\"pesagem.*.info=true;pesagem.db.debug=true\"",
     {},
     QStringLiteral("pesagem.*.info=true\npesagem.db.debug=true")},
    {"AsDoHospedeiroFicamDeFora",
     "\"*.debug=true;pesagem.station.info=true;qt.network.ssl=true\"",
     {},
     QStringLiteral("pesagem.station.info=true")},
    {"OAmbienteVemPrimeiro", "\"pesagem.*.info=true\"", "pesagem.labels.info=true",
     QStringLiteral("pesagem.labels.info=true")},
    {"NenhumaRegra", "", {}, QString()},
};

INSTANTIATE_TEST_SUITE_P(Casos, RegrasRegistroTest, ::testing::ValuesIn(kCasos),
                         [](const auto& caso) { return std::string(caso.param.nome); });

TEST(RegrasRegistro, AplicadasLigamAsCategoriasDaBibliotecaENaoAsOutras) {
    EXPECT_FALSE(lcTeste().isInfoEnabled()) << "quiet by default";
    EXPECT_TRUE(lcTeste().isWarningEnabled());
    const ScopedEnvironment regras("PESAGEM_LOG_RULES",
                                   "pesagem.teste.info=true;hospedeiro.teste.warning=false");
    applyInstallationLoggingRules();
    EXPECT_TRUE(lcTeste().isInfoEnabled());
    EXPECT_FALSE(lcTeste().isDebugEnabled());
    EXPECT_TRUE(lcHospedeiro().isWarningEnabled()) << "a rule for another category is never applied";
    // Qt's filter rules are process-wide, so they are cleared here; the category then falls back
    // to its warning threshold.
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(lcTeste().isInfoEnabled());
}

} // namespace
