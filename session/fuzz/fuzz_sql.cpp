// Fuzzes the SQL scanner (rewriteSqlCode), the dialects' macro expansion and the named parameters,
// which read layout SQL from the database.
//
// An input whose first byte is even is raw text (UTF-8): the scanner must hand over exactly the text
// it was given, expansion never fails and changes nothing in a text without "{", and every parameter
// is a name. Otherwise the bytes build a statement from pieces whose expansion is known: code, quoted
// text and identifiers, E'' texts with backslash escapes, dollar-quoted texts, both kinds of comment,
// known and unknown macros, parameters and casts. Quoted text and comments must come out unchanged
// (never taken for a macro or a parameter), known macros become the dialect's text, a "{" that opens
// no known macro stays as written, and every parameter of the code becomes its backend's marker.
#include "db/dialect.h"
#include "db/query.h"
#include "db/sql_scanner.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

namespace {

void falha(const char* motivo, const QString& sql) {
    QString visivel = sql;
    visivel.replace(QChar(), QStringLiteral("\\0"));
    std::fprintf(stderr, "invariant broken: %s\n[%s]\n", motivo, visivel.toUtf8().constData());
    std::abort();
}

class Leitor {
  public:
    Leitor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool vazio() const { return pos_ >= size_; }
    uint8_t byte() { return vazio() ? 0 : data_[pos_++]; }
    // Up to `maximo` characters, one per byte (Latin-1), passed through `filtro`.
    template <typename F> QString texto(size_t maximo, F filtro) {
        const size_t n = byte() % (maximo + 1);
        QString r;
        for (size_t k = 0; k < n && !vazio(); ++k)
            filtro(r, QChar(static_cast<char16_t>(byte())));
        return r;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

struct Esperado {
    QString sql;                 // the statement
    QString expandido[2];        // its expansion: PostgreSQL, SQLite
    std::vector<QString> partes; // per piece of the expansion, whether it is a parameter ("\x01name")
};

bool ehMacroConhecida(QStringView m) {
    m = m.trimmed();
    for (const char16_t* k : {u"user", u"sysdate", u"dual", u"forupdate"})
        if (m.compare(k, Qt::CaseInsensitive) == 0)
            return true;
    return m.startsWith(u"fn:", Qt::CaseInsensitive);
}

void raw(const uint8_t* data, size_t size, const db::Dialect& pg, const db::Dialect& lite) {
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString mesmo = db::rewriteSqlCode(sql, [](QStringView run, QString& out) { out += run; });
    if (mesmo != sql)
        falha("the scanner did not hand over the text it was given", sql);
    for (const db::Dialect* d : {&pg, &lite}) {
        QString expandido;
        try {
            expandido = d->expand(sql);
        } catch (const std::exception&) {
            falha("the expansion failed", sql);
        }
        if (!sql.contains(QLatin1Char('{')) && expandido != sql)
            falha("the expansion changed a text without macros", sql);
        const db::ParsedSql p = db::parseNamedParameters(expandido, *d);
        for (qsizetype k = 0; k < p.names.size(); ++k) {
            const QString& nome = p.names[k];
            if (nome.isEmpty())
                falha("an empty parameter name", sql);
            for (const QChar c : nome)
                if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
                    falha("a parameter name with a character no name has", sql);
            for (qsizetype j = 0; j < k; ++j)
                if (p.names[j].compare(nome, Qt::CaseInsensitive) == 0)
                    falha("one parameter named twice", sql);
        }
    }
}

void construido(const uint8_t* data, size_t size, const db::Dialect& pg, const db::Dialect& lite) {
    Leitor in(data, size);
    const db::Dialect* dialetos[2] = {&pg, &lite};
    QString sql;
    QString expandido[2];
    // Each dialect's statement with its parameters as the markers expected, and the names in order.
    QString posicional[2];
    QStringList nomes;
    const auto igual = [&](const QString& s) {
        sql += s;
        for (int d = 0; d < 2; ++d) {
            expandido[d] += s;
            posicional[d] += s;
        }
    };
    const auto qualquer = [](QString& r, QChar c) { r += c; };
    while (!in.vazio()) {
        switch (in.byte() % 10) {
        case 0: { // code: no quote, comment, macro, parameter, dollar or word-ending E
            static const QString letras =
                QStringLiteral("abcdfghijklmnopqrstuvwxyz0123456789 ,()=+*<>;.\n\t_");
            igual(in.texto(16, [&](QString& r, QChar c) { r += letras[c.unicode() % letras.size()]; }) +
                  QLatin1Char(' '));
            break;
        }
        case 1: // quoted text (apart from the piece before: quoted texts side by side are one)
            igual(QStringLiteral(" '") + in.texto(24, [](QString& r, QChar c) {
                r += c;
                if (c == QLatin1Char('\''))
                    r += c;
            }) + QLatin1Char('\''));
            break;
        case 2: // quoted identifier
            igual(QLatin1Char('"') + in.texto(24, [](QString& r, QChar c) {
                r += c;
                if (c == QLatin1Char('"'))
                    r += c;
            }) + QLatin1Char('"'));
            break;
        case 3: // E'' text
            igual(QStringLiteral(" E'") + in.texto(24, [](QString& r, QChar c) {
                if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
                    r += QLatin1Char('\\');
                r += c;
            }) + QLatin1Char('\''));
            break;
        case 4: { // dollar-quoted text
            static const char* const etiquetas[] = {"", "a", "x_1", "corpo"};
            const QString tag = QLatin1Char('$') + QLatin1String(etiquetas[in.byte() % 4]) + QLatin1Char('$');
            QString corpo = in.texto(24, qualquer);
            if ((corpo + tag).indexOf(tag) != corpo.size())
                corpo.replace(QLatin1Char('$'), QLatin1Char('#'));
            igual(QLatin1Char(' ') + tag + corpo + tag);
            break;
        }
        case 5: // line comment
            igual(QStringLiteral("--") + in.texto(24, [](QString& r, QChar c) {
                if (c != QLatin1Char('\n'))
                    r += c;
            }) + QLatin1Char('\n'));
            break;
        case 6: { // block comment
            QString corpo = in.texto(24, qualquer);
            corpo.replace(QStringLiteral("*/"), QStringLiteral("* /"));
            if (corpo.endsWith(QLatin1Char('*')))
                corpo += QLatin1Char(' ');
            igual(QStringLiteral("/*") + corpo + QStringLiteral("*/"));
            break;
        }
        case 7: { // a known macro
            const int k = in.byte() % 5;
            static const char* const macros[] = {"{user}", "{ SysDate }", "{dual}", "{forupdate}",
                                                 "{fn:ZELTA.PKG_X.ROTINA}"};
            sql += QLatin1String(macros[k]);
            for (int d = 0; d < 2; ++d) {
                const db::Dialect& di = *dialetos[d];
                const QString t = k == 0   ? di.sessionUser()
                                  : k == 1 ? di.serverDateTime()
                                  : k == 2 ? di.fromNoTable()
                                  : k == 3 ? di.forUpdate()
                                           : di.routineName(u"ZELTA.PKG_X.ROTINA");
                expandido[d] += t;
                posicional[d] += t;
            }
            break;
        }
        case 8: { // a "{" that opens no known macro
            QString corpo = in.texto(8, [](QString& r, QChar c) {
                if (c != QLatin1Char('{') && c != QLatin1Char('}') && c != QLatin1Char('\'') &&
                    c != QLatin1Char('"') && c != QLatin1Char('-') && c != QLatin1Char('/') &&
                    c != QLatin1Char('$') && c != QLatin1Char(':'))
                    r += c;
            });
            if (ehMacroConhecida(corpo))
                corpo = QStringLiteral("?") + corpo;
            igual(QLatin1Char('{') + corpo + (in.byte() % 2 ? QStringLiteral("} ") : QStringLiteral(" ")));
            break;
        }
        case 9: { // a parameter, or a cast
            const QString nome = QStringLiteral("p") + in.texto(6, [](QString& r, QChar c) {
                static const QString l = QStringLiteral("abcXYZ019_");
                r += l[c.unicode() % l.size()];
            });
            if (in.byte() % 4 == 0) {
                igual(QStringLiteral("x::") + nome + QLatin1Char(' '));
                break;
            }
            sql += QStringLiteral(" :") + nome + QLatin1Char(' ');
            qsizetype indice = -1;
            for (qsizetype j = 0; j < nomes.size(); ++j)
                if (nomes[j].compare(nome, Qt::CaseInsensitive) == 0)
                    indice = j;
            if (indice < 0) {
                nomes << nome;
                indice = nomes.size() - 1;
            }
            for (int d = 0; d < 2; ++d) {
                expandido[d] += QStringLiteral(" :") + nome + QLatin1Char(' ');
                posicional[d] += QLatin1Char(' ') + dialetos[d]->placeholder(static_cast<int>(indice + 1)) +
                                 QLatin1Char(' ');
            }
            break;
        }
        }
    }
    for (int d = 0; d < 2; ++d) {
        QString obtido;
        try {
            obtido = dialetos[d]->expand(sql);
        } catch (const std::exception&) {
            falha("the expansion failed", sql);
        }
        if (obtido != expandido[d])
            falha("the expansion is not the expected one", sql + QStringLiteral("\n=> ") + obtido);
        const db::ParsedSql p = db::parseNamedParameters(obtido, *dialetos[d]);
        if (p.positional != posicional[d] || p.names != nomes)
            falha("the parameters are not the expected ones", sql + QStringLiteral("\n=> ") + p.positional);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto pg = db::makeDialect(db::Backend::PostgreSQL);
    static const auto lite = db::makeDialect(db::Backend::SQLite);
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0)
        raw(data + 1, size - 1, *pg, *lite);
    else
        construido(data + 1, size - 1, *pg, *lite);
    return 0;
}
