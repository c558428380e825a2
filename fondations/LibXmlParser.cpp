#include "fondations/LibXmlParser.h"

#include "fondations/CodePageAnsi.h"
#include "fondations/Erreurs.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace {

// Entity expansions allowed in one document. With the document type declaration
// cut down (below) no entity can be declared, so this is a second line of defence.
constexpr int LimiteExpansionEntites = 1024;

// Every entity that is not one of the five predefined ones stands for nothing.
class TResolveurEntites : public QXmlStreamEntityResolver
{
public:
    QString resolveUndeclaredEntity(const QString &) override { return QStringLiteral(""); }
};

bool CommencePar(const QByteArray &texte, qsizetype position, const char *debut)
{
    return position >= 0 && position <= texte.size() && QByteArrayView(texte).sliced(position).startsWith(debut);
}

// Position just past the first fin at or after position, or -1.
qsizetype Apres(const QByteArray &texte, qsizetype position, const char *fin)
{
    const qsizetype trouve = texte.indexOf(fin, position);
    return trouve < 0 ? -1 : trouve + qsizetype(qstrlen(fin));
}

bool EstBlancOctet(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Position just past the ">" that closes the document type declaration at debut,
// or -1 when the document ends inside it. Quoted literals, and comments and
// processing instructions of the internal subset, may hold "]" and ">".
qsizetype FinDeclarationType(const QByteArray &texte, qsizetype debut)
{
    bool sousEnsemble = false;
    qsizetype i = debut + 2;
    while (i >= 0 && i < texte.size()) {
        const char c = texte[i];
        if (c == '"' || c == '\'')
            i = Apres(texte, i + 1, c == '"' ? "\"" : "'");
        else if (sousEnsemble && CommencePar(texte, i, "<!--"))
            i = Apres(texte, i + 4, "-->");
        else if (sousEnsemble && CommencePar(texte, i, "<?"))
            i = Apres(texte, i + 2, "?>");
        else if (c == '>' && !sousEnsemble)
            return i + 1;
        else {
            if (c == '[')
                sousEnsemble = true;
            else if (c == ']')
                sousEnsemble = false;
            ++i;
        }
    }
    return -1;
}

// Cuts the document type declaration, if the prolog has one, down to
// "<!DOCTYPE name>": the reader then declares no entity, names no external subset
// and still reports the declaration as a part. Works on the file's bytes: the
// markup it looks for is ASCII in every 8-bit encoding and in UTF-8.
void NeutraliserDeclarationType(QByteArray &texte)
{
    qsizetype i = CommencePar(texte, 0, "\xEF\xBB\xBF") ? 3 : 0;
    while (i >= 0 && i < texte.size()) {
        if (EstBlancOctet(texte[i])) {
            ++i;
        } else if (CommencePar(texte, i, "<?")) {
            i = Apres(texte, i + 2, "?>");
        } else if (CommencePar(texte, i, "<!--")) {
            i = Apres(texte, i + 4, "-->");
        } else if (CommencePar(texte, i, "<!DOCTYPE")) {
            qsizetype debutNom = i + 9;
            while (debutNom < texte.size() && EstBlancOctet(texte[debutNom]))
                ++debutNom;
            qsizetype finNom = debutNom;
            while (finNom < texte.size() && !EstBlancOctet(texte[finNom]) && texte[finNom] != '[' && texte[finNom] != '>')
                ++finNom;
            const qsizetype fin = FinDeclarationType(texte, i);
            const QByteArray reduite = "<!DOCTYPE " + texte.mid(debutNom, finNom - debutNom) + '>';
            texte.replace(i, (fin < 0 ? texte.size() : fin) - i, reduite);
            return;
        } else {
            return; // the root element (or something that is not XML)
        }
    }
}

// The encoding named by the XML declaration at the start of the document, or empty.
QByteArray EncodageDeclare(const QByteArray &debut)
{
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(debut.left(512)));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

// A document of a later XML 1.x version is read like XML 1.0 (the reader knows
// no other version): the version its declaration names becomes "1.0".
void LireCommeVersion10(QByteArray &texte)
{
    static const QRegularExpression version(QStringLiteral("^<\\?xml\\s[^>]*?version\\s*=\\s*[\"'](1\\.[0-9]+)[\"']"));
    const QRegularExpressionMatch m = version.match(QString::fromLatin1(texte.left(512)));
    if (m.hasMatch() && m.captured(1) != QLatin1String("1.0"))
        texte.replace(m.capturedStart(1), m.capturedLength(1), "1.0");
}

// In a document read byte for byte, the bytes 0x80..0x9F are carried by these
// private-use characters: a character reference to U+0080..U+009F (control
// characters, which no 8-bit code page of the system holds) is then told apart
// from the byte of the same value written in the document.
constexpr char16_t PorteurOctets = 0xF700;

// The control characters XML forbids (all below the blank but the tab, the line
// feed and the carriage return; NUL, which no text of the base can hold, aside)
// would stop the reader in the middle of the base. A base exported with one in a
// name is read whole: each is carried through the reader by a private-use
// character, and becomes its own byte again in the text.
constexpr char16_t PorteurControles = 0xF600;

bool EstControleInterdit(unsigned char octet)
{
    return octet > 0 && octet < 0x20 && octet != '\t' && octet != '\n' && octet != '\r';
}

// Replaces, in a document in UTF-8, each forbidden control character by the UTF-8
// of its carrier.
void PorterControles(QByteArray &octets)
{
    const auto premier = std::find_if(octets.cbegin(), octets.cend(),
                                      [](char c) { return EstControleInterdit(static_cast<unsigned char>(c)); });
    if (premier == octets.cend())
        return;
    QByteArray porte;
    porte.reserve(octets.size() + 64);
    for (const char c : octets) {
        const auto octet = static_cast<unsigned char>(c);
        if (!EstControleInterdit(octet)) {
            porte.append(c);
            continue;
        }
        const char16_t porteur = PorteurControles + octet;
        porte.append(char(0xE0 | (porteur >> 12)));
        porte.append(char(0x80 | ((porteur >> 6) & 0x3F)));
        porte.append(char(0x80 | (porteur & 0x3F)));
    }
    octets = std::move(porte);
}

// The byte a carrier of a control character stands for, or 0 for any other character.
char ControlePorte(char16_t c)
{
    return c > PorteurControles && c < PorteurControles + 0x20 ? char(c - PorteurControles) : 0;
}

// The bytes of a document as characters, 0x80..0x9F carried, and the forbidden
// control characters too when they are to be read as text.
QString OctetsPortes(const QByteArray &octets, bool controles)
{
    QString texte(octets.size(), Qt::Uninitialized);
    QChar *sortie = texte.data();
    for (qsizetype i = 0; i < octets.size(); ++i) {
        const auto octet = static_cast<unsigned char>(octets[i]);
        sortie[i] = QChar(char16_t(octet >= 0x80 && octet <= 0x9F            ? PorteurOctets + octet
                                   : controles && EstControleInterdit(octet) ? PorteurControles + octet
                                                                             : octet));
    }
    return texte;
}

// A character of a document read byte for byte: its own byte, or for a
// character reference the Windows-1252 character (0xBF when it has none).
char OctetLu(char16_t c)
{
    if (c >= PorteurOctets + 0x80 && c <= PorteurOctets + 0x9F)
        return char(c - PorteurOctets);
    if (c >= 0x80 && c <= 0x9F)
        return CodePageAnsi::CaractereManquant; // a reference to a control character
    if (c <= 0xFF)
        return char(c);
    return CodePageAnsi::VersCp1252(c);
}

} // namespace

TXmlParser::TXmlParser() = default;
TXmlParser::~TXmlParser() = default;

void TXmlParser::LoadFromFile(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        throw ErreurTramelo(QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2").arg(chemin, fichier.errorString()));
    const QByteArray contenu = fichier.readAll();
    if (fichier.error() != QFileDevice::NoError)
        throw ErreurTramelo(QStringLiteral("Impossible de lire le fichier \"%1\" : %2").arg(chemin, fichier.errorString()));
    LoadFromBuffer(contenu);
}

void TXmlParser::LoadFromBuffer(const QByteArray &contenu)
{
    m_lecteur.reset();
    m_tampon.reset();
    m_octets.clear();
    const bool utf16 = contenu.startsWith("\xFF\xFE") || contenu.startsWith("\xFE\xFF");
    QByteArray octets = utf16 ? QString(QStringDecoder(QStringDecoder::Utf16).decode(contenu)).toUtf8() : contenu;
    // A UTF-8 byte-order mark is skipped; the declaration that follows it still
    // says how the document is read.
    if (octets.startsWith("\xEF\xBB\xBF"))
        octets.remove(0, 3);
    const QByteArray encodage = utf16 ? QByteArray() : EncodageDeclare(octets);
    m_modeOctets = !encodage.isEmpty() && encodage.compare("UTF-8", Qt::CaseInsensitive) != 0;
    LireCommeVersion10(octets);
    NeutraliserDeclarationType(octets);
    if (ControlesLus && !m_modeOctets)
        PorterControles(octets);

    // A UTF-16 document, turned into UTF-8 above, still declares UTF-16: it is fed
    // as text, as are the others below.
    if (!utf16 && !m_modeOctets && QByteArrayView(octets).isValidUtf8()) {
        // Well-formed UTF-8 that declares UTF-8 or nothing: the reader decodes it
        // itself, a block at a time from a device (given the whole array, it
        // would decode all of it into one more copy of the document first).
        m_octets = std::move(octets);
        m_tampon = std::make_unique<QBuffer>(&m_octets);
        m_tampon->open(QIODevice::ReadOnly);
        m_lecteur = std::make_unique<QXmlStreamReader>(m_tampon.get());
    } else {
        // Fed as text, the reader keeps this decoding whatever the declaration says.
        // Bytes that are not UTF-8 become replacement characters (then 0xBF).
        m_lecteur = std::make_unique<QXmlStreamReader>(m_modeOctets ? OctetsPortes(octets, ControlesLus)
                                                                    : QString::fromUtf8(octets));
    }
    m_resolveur = std::make_unique<TResolveurEntites>();
    m_lecteur->setNamespaceProcessing(false);
    m_lecteur->setEntityResolver(m_resolveur.get());
    m_lecteur->setEntityExpansionLimit(LimiteExpansionEntites);
    m_fini = false;
    m_jetonEnAttente = false;
    CurPartType = TPartType::ptNone;
    CurName.clear();
    CurContent.clear();
}

QString TXmlParser::Erreur() const
{
    if (!m_lecteur || !m_lecteur->hasError())
        return QString();
    return QStringLiteral("ligne %1, position %2 : %3")
        .arg(m_lecteur->lineNumber())
        .arg(m_lecteur->columnNumber())
        .arg(m_lecteur->errorString());
}

bool TXmlParser::EstNom(QLatin1StringView nom) const
{
    if (CurName.size() != nom.size())
        return false;
    for (qsizetype i = 0; i < nom.size(); ++i) {
        char16_t a = CurName[i].unicode();
        char16_t b = static_cast<unsigned char>(nom[i].toLatin1());
        if (a >= u'a' && a <= u'z')
            a -= 32;
        if (b >= u'a' && b <= u'z')
            b -= 32;
        if (a != b)
            return false;
    }
    return true;
}

bool TXmlParser::Scan()
{
    while (m_jetonEnAttente || Avancer()) {
        m_jetonEnAttente = false;
        if (PrendrePartie())
            return true;
    }
    FixerPartie(TPartType::ptNone);
    return false;
}

// Moves the reader to its next token; false at the end of the document or at an
// error (a malformed document ends where the reader stopped).
bool TXmlParser::Avancer()
{
    if (m_fini || !m_lecteur)
        return false;
    const QXmlStreamReader::TokenType type = m_lecteur->readNext();
    if (type == QXmlStreamReader::Invalid || type == QXmlStreamReader::EndDocument) {
        m_fini = true;
        return false;
    }
    return true;
}

// Makes the reader's token the current part; false for a token that is no part
// (the start of a document without declaration, a text empty once normalised).
bool TXmlParser::PrendrePartie()
{
    switch (m_lecteur->tokenType()) {
    case QXmlStreamReader::StartDocument:
        if (m_lecteur->documentVersion().isEmpty())
            return false; // no declaration in the document
        CurName.clear();
        FixerPartie(TPartType::ptXmlProlog);
        return true;
    case QXmlStreamReader::StartElement:
        FixerNom(m_lecteur->qualifiedName());
        FixerPartie(PrendreFinBaliseVide() ? TPartType::ptEmptyTag : TPartType::ptStartTag);
        return true;
    case QXmlStreamReader::EndElement:
        FixerNom(m_lecteur->qualifiedName());
        FixerPartie(TPartType::ptEndTag);
        return true;
    case QXmlStreamReader::Characters:
        if (m_lecteur->isCDATA()) {
            FixerPartie(TPartType::ptOther);
            return true;
        }
        return PrendreTexte();
    case QXmlStreamReader::DTD:
        CurName.clear();
        FixerPartie(TPartType::ptOther);
        return true;
    case QXmlStreamReader::ProcessingInstruction:
        FixerNom(m_lecteur->processingInstructionTarget());
        FixerPartie(TPartType::ptOther);
        return true;
    default: // comments
        FixerPartie(TPartType::ptOther);
        return true;
    }
}

// A text, with the plain texts that follow it merged in (the reader splits a text
// at references); the reader is left on the first token after them.
bool TXmlParser::PrendreTexte()
{
    m_texte.resize(0);
    m_texte.append(m_lecteur->text());
    while (Avancer()) {
        if (m_lecteur->tokenType() != QXmlStreamReader::Characters || m_lecteur->isCDATA()) {
            m_jetonEnAttente = true;
            break;
        }
        m_texte.append(m_lecteur->text());
    }
    // A text that the reader broke off at an error (a character XML forbids, say)
    // was not seen to its end, just as one cut short by the end of the file: it is
    // not delivered. Its first part alone could pass for another value (an
    // identifier cut short may be another user's).
    if (m_fini && m_lecteur->hasError())
        return false;
    ConvertirTexte(m_texte);
    if (Normalize && CurContent.isEmpty())
        return false;
    CurPartType = TPartType::ptContent;
    return true;
}

// The reader reports an empty-element tag as a start and an end at the same
// character offset. Reads one token past a start tag: the end of an empty-element
// tag is taken with it, any other token waits to be the next part.
bool TXmlParser::PrendreFinBaliseVide()
{
    const qint64 position = m_lecteur->characterOffset();
    if (!Avancer())
        return false;
    if (m_lecteur->tokenType() == QXmlStreamReader::EndElement && m_lecteur->characterOffset() == position)
        return true;
    m_jetonEnAttente = true;
    return false;
}

void TXmlParser::FixerNom(QStringView nom)
{
    // Reuses the name's memory: one allocation per part would dominate a large base.
    CurName.resize(0);
    CurName.append(nom);
}

void TXmlParser::FixerPartie(TPartType type)
{
    CurPartType = type;
    CurContent.resize(0);
}

// The text in 8-bit Windows-1252 (byte for byte for a document in another
// encoding), normalised when asked.
void TXmlParser::ConvertirTexte(QStringView texte)
{
    CurContent.resize(texte.size()); // one byte at most per character
    char *sortie = CurContent.data();
    qsizetype longueur = 0;
    bool blancEnAttente = false;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (Normalize && (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')) {
            blancEnAttente = longueur > 0;
            continue;
        }
        if (blancEnAttente) {
            sortie[longueur++] = ' ';
            blancEnAttente = false;
        }
        // A character outside the basic plane is one character: one replacement byte.
        if (c.isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate()) {
            ++i;
            sortie[longueur++] = CodePageAnsi::CaractereManquant;
        } else if (const char controle = ControlesLus ? ControlePorte(c.unicode()) : 0) {
            sortie[longueur++] = controle;
        } else if (m_modeOctets) {
            sortie[longueur++] = OctetLu(c.unicode());
        } else {
            sortie[longueur++] = CodePageAnsi::VersCp1252(c.unicode());
        }
    }
    CurContent.resize(longueur);
}
