/*
 * Decodes a whole document into text at load, then pulls it through a QXmlStreamReader one part
 * per Scan call. LireJeton reads raw tokens and keeps one token of look-ahead in m_enAttente,
 * which it hands out before reading again. JetonSuivant uses that look-ahead to merge adjacent
 * texts, and Scan uses it to tell an empty-element tag from a start tag. Scan maps each token to a
 * TPartType and fills CurName and CurContent, turning texts into bytes through VersOctets. A load
 * must come first: until then m_fini is true and Scan returns false.
 */
#include "source/LibXmlParser.h"

#include "source/CodePageAnsi.h"
#include "source/Erreurs.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

// Entity expansions allowed in one document: enough for any real user base, far
// too few for an exponential "billion laughs" document.
static constexpr int LimiteExpansionEntites = 1024;

// One token copied out of the reader, since the reader's own views change at the next readNext.
struct TXmlParser::Jeton
{
    QXmlStreamReader::TokenType type = QXmlStreamReader::NoToken;
    QString nom;
    QString texte;
    // A CDATA text is never merged with plain texts and is delivered as ptOther, not as content.
    bool cdata = false;
    // The reader's character offset when the token was read; equal offsets pair an empty-element
    // tag's start and end.
    qint64 position = 0;
};

TXmlParser::TXmlParser() = default;
TXmlParser::~TXmlParser() = default;

void TXmlParser::LoadFromFile(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        throw ErreurTramelo(QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2").arg(chemin, fichier.errorString()));
    const QByteArray contenu = fichier.readAll();
    // readAll can stop short on a read error, so the device's error is checked after it.
    if (fichier.error() != QFileDevice::NoError)
        throw ErreurTramelo(QStringLiteral("Impossible de lire le fichier \"%1\" : %2").arg(chemin, fichier.errorString()));
    LoadFromBuffer(contenu);
}

// The encoding named by the XML declaration at the start of the document, or empty.
static QByteArray EncodageDeclare(const QByteArray &debut)
{
    // Static, so it is compiled once; anchored at the start, blanks allowed, and the lazy [^>]*?
    // keeps the match inside the declaration.
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    // The first 512 bytes read as Latin-1: each byte is one character whatever the real encoding,
    // enough to read an ASCII declaration.
    const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(debut.left(512)));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

void TXmlParser::LoadFromBuffer(const QByteArray &contenu)
{
    QString texte;
    m_modeOctets = false;
    if (contenu.startsWith("\xEF\xBB\xBF")) {
        // mid(3) drops the UTF-8 mark before decoding.
        texte = QString::fromUtf8(contenu.mid(3));
    } else if (contenu.startsWith("\xFF\xFE") || contenu.startsWith("\xFE\xFF")) {
        // The decoder reads the mark to choose the byte order.
        texte = QStringDecoder(QStringDecoder::Utf16).decode(contenu);
    } else {
        const QByteArray encodage = EncodageDeclare(contenu);
        // encoding="windows-1252" turns byte mode on; "utf-8" in any case, or no declaration,
        // decodes as UTF-8.
        m_modeOctets = !encodage.isEmpty() && encodage.compare("UTF-8", Qt::CaseInsensitive) != 0;
        // Latin-1 maps bytes 0..255 to U+0000..U+00FF one for one, so VersOctets can give back the
        // file's own bytes.
        texte = m_modeOctets ? QString::fromLatin1(contenu) : QString::fromUtf8(contenu);
    }
    // Fed as text, the reader keeps this decoding whatever the declaration says.
    m_lecteur = std::make_unique<QXmlStreamReader>(texte);
    // Without namespace processing, qualifiedName is the tag name as written, prefix included.
    m_lecteur->setNamespaceProcessing(false);
    m_lecteur->setEntityExpansionLimit(LimiteExpansionEntites);
    // A second load drops the previous document's look-ahead token and end flag, so scanning
    // starts fresh.
    m_enAttente.reset();
    m_fini = false;
    CurPartType = TPartType::ptNone;
    CurName.clear();
    CurContent.clear();
}

bool TXmlParser::EstNom(QLatin1StringView nom) const
{
    if (CurName.size() != nom.size())
        return false;
    for (qsizetype i = 0; i < nom.size(); ++i) {
        char16_t a = CurName[i].unicode();
        // Only a..z are folded on both sides, so accented letters must match exactly.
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

QByteArray TXmlParser::VersOctets(QStringView texte) const
{
    if (!m_modeOctets)
        return CodePageAnsi::VersCp1252(texte.toString());
    // Byte for byte: each character stands for one byte of the file, except those
    // from character references beyond Latin-1, which take their Windows-1252 byte.
    QByteArray resultat(texte.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const char16_t c = texte[i].unicode();
        // A character reference beyond U+00FF, such as U+20AC, cannot be a file byte: it takes the
        // first byte of its Windows-1252 form.
        resultat[i] = c <= 0xFF ? char(c) : CodePageAnsi::VersCp1252(QString(QChar(c))).at(0);
    }
    return resultat;
}

static bool EstBlancXml(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

QString TXmlParser::Normaliser(const QString &texte) const
{
    QString resultat;
    resultat.reserve(texte.size());
    bool blancEnAttente = false;
    for (const QChar c : texte) {
        if (EstBlancXml(c)) {
            // Set only once something is written, so leading blanks vanish; trailing ones are
            // never flushed. "  a \n b  " gives "a b".
            blancEnAttente = !resultat.isEmpty();
            continue;
        }
        if (blancEnAttente)
            resultat += QLatin1Char(' ');
        blancEnAttente = false;
        resultat += c;
    }
    return resultat;
}

// One raw token of the reader, or false at the end of the document or at an error
// (a malformed document ends where the reader stopped).
bool TXmlParser::LireJeton(Jeton &jeton)
{
    if (m_enAttente) {
        jeton = std::move(*m_enAttente);
        m_enAttente.reset();
        return true;
    }
    if (m_fini || !m_lecteur)
        return false;
    const QXmlStreamReader::TokenType type = m_lecteur->readNext();
    // Invalid also ends a document that passes the entity bound; m_fini makes the end stick, so
    // later calls return false without reading.
    if (type == QXmlStreamReader::Invalid || type == QXmlStreamReader::EndDocument) {
        m_fini = true;
        return false;
    }
    jeton.type = type;
    // A processing instruction is named by its target; texts and comments get the reader's empty
    // qualified name.
    jeton.nom = (type == QXmlStreamReader::ProcessingInstruction) ? m_lecteur->processingInstructionTarget().toString()
                                                                   : m_lecteur->qualifiedName().toString();
    jeton.texte = m_lecteur->text().toString();
    jeton.cdata = m_lecteur->isCDATA();
    jeton.position = m_lecteur->characterOffset();
    return true;
}

// The next token with adjacent plain texts merged into one.
bool TXmlParser::JetonSuivant(Jeton &jeton)
{
    if (!LireJeton(jeton))
        return false;
    if (jeton.type != QXmlStreamReader::Characters || jeton.cdata)
        return true;
    Jeton suivant;
    while (LireJeton(suivant)) {
        if (suivant.type != QXmlStreamReader::Characters || suivant.cdata) {
            // The token that ends the run is kept, so the next call returns it first.
            m_enAttente = std::make_unique<Jeton>(std::move(suivant));
            break;
        }
        jeton.texte += suivant.texte;
    }
    return true;
}

bool TXmlParser::Scan()
{
    Jeton jeton;
    while (JetonSuivant(jeton)) {
        switch (jeton.type) {
        case QXmlStreamReader::StartDocument:
            // The reader reports a start of document even without a declaration; an empty version
            // means there was none, so nothing is delivered.
            if (m_lecteur->documentVersion().isEmpty())
                continue; // no declaration in the document
            CurPartType = TPartType::ptXmlProlog;
            CurName.clear();
            CurContent.clear();
            return true;
        case QXmlStreamReader::StartElement: {
            // An empty-element tag shows as a start and an end at the same offset.
            Jeton suivant;
            CurPartType = TPartType::ptStartTag;
            if (LireJeton(suivant)) {
                // Any other token, or none at the end, means a real start tag; the token read
                // ahead is kept for the next call.
                if (suivant.type == QXmlStreamReader::EndElement && suivant.position == jeton.position)
                    CurPartType = TPartType::ptEmptyTag;
                else
                    m_enAttente = std::make_unique<Jeton>(std::move(suivant));
            }
            CurName = jeton.nom;
            CurContent.clear();
            return true;
        }
        case QXmlStreamReader::EndElement:
            CurPartType = TPartType::ptEndTag;
            CurName = jeton.nom;
            CurContent.clear();
            return true;
        case QXmlStreamReader::Characters:
            if (jeton.cdata) {
                CurPartType = TPartType::ptOther;
                CurContent.clear();
                return true;
            }
            if (Normalize) {
                const QString texte = Normaliser(jeton.texte);
                // In normalising mode a text of blanks only gives no part and the loop goes on.
                if (texte.isEmpty())
                    continue;
                // CurName is left as the last tag's name, as the header states for texts.
                CurContent = VersOctets(texte);
            } else {
                CurContent = VersOctets(jeton.texte);
            }
            CurPartType = TPartType::ptContent;
            return true;
        case QXmlStreamReader::DTD:
            CurPartType = TPartType::ptOther;
            CurName.clear();
            CurContent.clear();
            return true;
        case QXmlStreamReader::ProcessingInstruction:
            CurPartType = TPartType::ptOther;
            CurName = jeton.nom;
            CurContent.clear();
            return true;
        default: // comments and unresolved entity references
            CurPartType = TPartType::ptOther;
            CurContent.clear();
            return true;
        }
    }
    // CurName keeps its last value at the end of the document.
    CurPartType = TPartType::ptNone;
    CurContent.clear();
    return false;
}
