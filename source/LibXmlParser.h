#pragma once
// A small XML pull scanner over QXmlStreamReader that delivers a document part by
// part: start tags, end tags, empty-element tags, texts and other parts
// (declaration, comment, processing instruction, document type, CDATA section).
//
// Texts come out as 8-bit Windows-1252: a document declared as UTF-8, or declaring
// no encoding, is decoded from UTF-8 (characters Windows-1252 lacks become 0xBF);
// a document declaring any other encoding is passed byte for byte. A UTF-8
// byte-order mark is skipped. No external entity is ever loaded and entity
// expansion is bounded: a document that exceeds the bound ends where it stopped.

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QXmlStreamReader>

#include <memory>

enum class TPartType { ptNone, ptXmlProlog, ptStartTag, ptEndTag, ptEmptyTag, ptContent, ptOther };

class TXmlParser
{
public:
    TXmlParser();
    ~TXmlParser();

    // Normalising mode: texts trimmed of blank, tab, CR and LF at both ends, each
    // inner run of them packed to one blank, and empty texts not delivered.
    bool Normalize = false;

    // Loads a whole file; throws ErreurFichier when it cannot be opened or read.
    void LoadFromFile(const QString &chemin);
    void LoadFromBuffer(const QByteArray &contenu);

    // Steps to the next part; false at the end of the document (and ever after).
    bool Scan();

    TPartType CurPartType = TPartType::ptNone;
    // Tag name for a tag; for a text, the name of the last tag (or processing
    // instruction target) before it, empty after a declaration or document type.
    QString CurName;
    // Text of a content part, 8-bit Windows-1252.
    QByteArray CurContent;

    // CurName equals nom, ASCII letters compared without regard to case.
    bool EstNom(QLatin1StringView nom) const;

private:
    struct Jeton;
    bool LireJeton(Jeton &jeton);
    bool JetonSuivant(Jeton &jeton);
    QByteArray VersOctets(QStringView texte) const;
    QString Normaliser(const QString &texte) const;

    std::unique_ptr<QXmlStreamReader> m_lecteur;
    std::unique_ptr<Jeton> m_enAttente;
    bool m_modeOctets = false;
    bool m_fini = true;
};
