/*
 * Exercises the reading, decoding and writing of XML text, from two free decoding functions up to
 * whole documents. The decoder slots change a string in place and compare what is left in it. The
 * document slots load or build a tree, inspect it through Root(), and where saving matters pass
 * the output of SaveToString to LoadFromString of a second object, so writer and reader are
 * checked against each other. A slot with a _data partner runs once per row and fetches its
 * columns by name. The class has no data members, so slots share no state through it and each
 * builds its own documents.
 */
#include "JclSimpleXMLVx.h"

#include <QtTest>

class TestJclSimpleXMLVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void libraryDecoder_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Decoded output is not scanned again: "&amp;amp;" becomes "&amp;" and stops there, where
        // a second pass would leave a bare "&".
        QTest::newRow("one pass") << "a &amp;amp; b"
                                  << "a &amp; b";
        QTest::newRow("dec and hex") << "&#65;&#x42;&#X43;"
                                     << "ABC";
        // A reference to code 0 stays as text, so no null character enters the string.
        QTest::newRow("zero code") << "&#0;"
                                   << "&#0;";
        QTest::newRow("no digits") << "&#;"
                                   << "&#;";
        QTest::newRow("no semicolon") << "&#65 x"
                                      << "&#65 x";
        QTest::newRow("bad hex digit") << "&#x4G;"
                                       << "&#x4G;";
        // This decoder matches the five predefined entity names in any mix of cases.
        QTest::newRow("capitals") << "&AMP;&Lt;&GT;&apOS;&QUOT;"
                                  << "&<>'\"";
        QTest::newRow("unknown entity") << "&nbsp;&"
                                        << "&nbsp;&";
        // U+1F600 lies above 0xFFFF, so one reference has to yield two QChars, a surrogate pair.
        QTest::newRow("astral code") << "&#x1F600;" << QString::fromUcs4(U"\U0001F600");
        // 0xD800 is half of a surrogate pair and not a character by itself, so the reference is
        // kept as written.
        QTest::newRow("surrogate code stays") << "&#xD800;"
                                              << "&#xD800;";
        // 0x110000 is one past the last code point, 0x10FFFF. The decimal number does not fit in
        // 32 bits, so it must not wrap round into a valid code.
        QTest::newRow("beyond unicode stays") << "&#x110000;&#99999999999;"
                                              << "&#x110000;&#99999999999;";
        // The input ends among the digits; the scan has to stop there and keep the characters it
        // has passed.
        QTest::newRow("reference at end") << "x&#6"
                                          << "x&#6";
    }
    void libraryDecoder()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        XMLDecodeValueVx(in);
        QCOMPARE(in, out);
    }

    // Unlike the decoder above, this one takes entity names only in lower case: "&AMP;" stays
    // while "&amp;" and "&#65;" are decoded.
    void standardDecoderKeepsCapitals()
    {
        QString v = QStringLiteral("&AMP; &amp; &#65;");
        SimpleXMLDecode(v);
        QCOMPARE(v, QStringLiteral("&AMP; & A"));
    }

    void whitespaceMode()
    {
        // With the flag set, two spaces shrink to one and two CR LF pairs to a single LF, yet the
        // mixed run of space, tab, space is left alone.
        QString v = QStringLiteral("a  b\r\n\r\nc \t d");
        XMLDecodeValueVx(v, true);
        QCOMPARE(v, QStringLiteral("a b\nc \t d"));
    }

    // Which decoder reads a document depends on its declared encoding.
    void decoderFollowsDeclaration_data()
    {
        QTest::addColumn<QString>("prolog");
        QTest::addColumn<QString>("value");
        // The values show which decoder ran: "&LT;" turns into "<" only with the one that ignores
        // case. A declared utf-8 selects the stricter one, for element text and property alike.
        QTest::newRow("no declaration") << ""
                                        << "<&";
        QTest::newRow("iso-8859-1") << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                    << "<&";
        QTest::newRow("utf-8") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                               << "&LT;&";
    }
    void decoderFollowsDeclaration()
    {
        QFETCH(QString, prolog);
        QFETCH(QString, value);
        auto xml = CreateSimpleXMLVx(false);
        xml->LoadFromString(prolog + "<a p=\"&LT;&amp;\">&LT;&amp;</a>");
        QCOMPARE(xml->Root().Value, value);
        QCOMPARE(xml->Root().PropValue("p"), value);
    }

    void onDecodeValueSeesDecodedValue()
    {
        auto xml = CreateSimpleXMLVx(false);
        QStringList seen;
        // The handler runs after entity decoding and gets the value by reference, so what it
        // leaves there is what the element stores.
        xml->OnDecodeValue = [&](TJclSimpleXML&, QString& v) {
            seen << v;
            v = v.toUpper();
        };
        xml->LoadFromString("<a>x &amp; y</a>");
        QCOMPARE(seen, QStringList{"x & y"});
        QCOMPARE(xml->Root().Value, QStringLiteral("X & Y"));
    }

    void cdataToString()
    {
        // Blanks just inside the section are trimmed along with the markers and the element's
        // tags.
        QCOMPARE(TJclSimpleXMLVx::CDataToString("<Note><![CDATA[  word  ]]></Note>", "Note"),
            QStringLiteral("word"));
        // Tag names match in any case, and line breaks within the section are dropped, not turned
        // into spaces: "a\r\nb" gives "ab".
        QCOMPARE(TJclSimpleXMLVx::CDataToString("<NOTE>\t<![CDATA[a\r\nb]]>\r\n</note>", "Note"),
            QStringLiteral("ab"));
        // Only the named element's tags go.
        QCOMPARE(TJclSimpleXMLVx::CDataToString("<x><![CDATA[a]]></x>", "Note"), QStringLiteral("<x>a</x>"));
    }

    void cdataReadAndWritten()
    {
        auto xml = CreateSimpleXMLVx(false);
        // A section cannot contain its own end mark, so "]]>" is split: the first section ends
        // with "]]" and the second starts with ">". The reader must join both into one value.
        xml->LoadFromString("<r><n><![CDATA[a <b> &amp; ]]]]><![CDATA[> c]]></n></r>");
        TJclSimpleXMLElem* n = xml->Root().ItemNamed("n");
        QVERIFY(n);
        QVERIFY(n->CData);
        QCOMPARE(n->Value, QStringLiteral("a <b> &amp; ]]> c")); // CDATA is never decoded
        const QString saved = xml->SaveToString();
        QVERIFY(saved.contains("<![CDATA["));
        auto again = CreateSimpleXMLVx(false);
        again->LoadFromString(saved);
        QCOMPARE(again->Root().ItemNamed("n")->Value, n->Value);
    }

    void roundTrip()
    {
        // With true, ItemNamed creates a child that is missing, which is why its result is
        // dereferenced below without a null check.
        auto xml = CreateSimpleXMLVx(true);
        TJclSimpleXMLElem& root = xml->Root();
        root.Name = "Zasilka";
        root.SetProp("cislo", "AWB \"157\" <x> & 'y'");
        root.ItemNamed("Odesilatel")->Value = QStringLiteral("Příliš žluťoučký kůň & <spol>");
        // Called only for its side effect: it adds an empty element, found again below as Item(1).
        root.ItemNamed("Prazdny");
        TJclSimpleXMLElem& items = *root.ItemNamed("Polozky");
        // The ampersand must be escaped on saving, or loading would turn this text into "A stays
        // literal".
        items.AddItem("Polozka", "&#65; stays literal").SetProp("n", "1");
        // XML 1.0 does not allow the character 0x01, but the value still has to come back
        // unchanged.
        items.AddItem("Polozka", QStringLiteral("ctrl \x01 char")).SetProp("n", "2");

        const QString saved = xml->SaveToString();
        QVERIFY(saved.startsWith("<?xml version=\"1.0\" encoding=\"utf-16\" standalone=\"yes\"?>"));
        QVERIFY(saved.contains("&amp;"));

        auto back = CreateSimpleXMLVx(false);
        back->LoadFromString(saved);
        TJclSimpleXMLElem& r = back->Root();
        QCOMPARE(r.Name, QStringLiteral("Zasilka"));
        QCOMPARE(r.PropValue("cislo"), root.PropValue("cislo"));
        QCOMPARE(r.ItemCount(), 3);
        QCOMPARE(r.Item(0).Value, root.Item(0).Value);
        QCOMPARE(r.Item(1).Name, QStringLiteral("Prazdny"));
        QCOMPARE(r.Item(1).Value, QString());
        const TJclSimpleXMLElem& p = r.Item(2);
        QCOMPARE(p.ItemCount(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(p.Item(i).Value, items.Item(i).Value);
            QCOMPARE(p.Item(i).PropValue("n"), items.Item(i).PropValue("n"));
        }
        QVERIFY(back->Header());
        QCOMPARE(back->Header()->Encoding, QStringLiteral("utf-16"));
        QVERIFY(back->Header()->StandAlone);
        // Saving what was loaded must give the identical text, header included.
        QCOMPARE(back->SaveToString(), saved);
    }

    // Saved and loaded again, a document holds the same texts: line ends inside values stay as
    // they were, in element texts, CDATA sections and properties alike.
    void lineEndsKeptInValues_data()
    {
        QTest::addColumn<QString>("value");
        // A standard XML parser turns CR LF and a lone CR into LF; these rows require the reader
        // to keep them.
        QTest::newRow("CR LF") << QStringLiteral("Line 1\r\nLine 2");
        QTest::newRow("two CR LF") << QStringLiteral("a\r\n\r\nb");
        QTest::newRow("LF") << QStringLiteral("a\nb");
        QTest::newRow("lone CR") << QStringLiteral("a\rb");
        QTest::newRow("LF CR") << QStringLiteral("a\n\rb");
    }
    void lineEndsKeptInValues()
    {
        QFETCH(QString, value);
        auto xml = CreateSimpleXMLVx(false);
        xml->Root().Name = "r";
        xml->Root().AddItem("text", value).SetProp("note", value);
        xml->Root().AddItem("cdata", value).CData = true;
        auto back = CreateSimpleXMLVx(false);
        back->LoadFromString(xml->SaveToString());
        QCOMPARE(back->Root().ItemNamed("text")->Value, value);
        QCOMPARE(back->Root().ItemNamed("text")->PropValue("note"), value);
        QCOMPARE(back->Root().ItemNamed("cdata")->Value, value);
        // A document written elsewhere with CR LF in a value reads the same.
        auto read = CreateSimpleXMLVx(false);
        // The value goes in unescaped here, bypassing the writer, which works because no row
        // contains markup characters.
        read->LoadFromString(QStringLiteral("<r><text>") + value + QStringLiteral("</text></r>"));
        QCOMPARE(read->Root().ItemNamed("text")->Value, value);
    }

    void autoCreateOnlyWhenAsked()
    {
        auto plain = CreateSimpleXMLVx(false);
        plain->LoadFromString("<a/>");
        // Without the option a missing child gives a null pointer, so callers have to check.
        QCOMPARE(plain->Root().ItemNamed("b"), nullptr);
        auto creating = CreateSimpleXMLVx(true);
        creating->LoadFromString("<a/>");
        TJclSimpleXMLElem* b = creating->Root().ItemNamed("b");
        QVERIFY(b);
        QVERIFY(b->ItemNamed("c")); // children inherit the option
        QCOMPARE(creating->Root().ItemCount(), 1);
    }

    void textsTrimmed()
    {
        auto xml = CreateSimpleXMLVx(false);
        xml->LoadFromString("<a>\n   two words \t\n</a>");
        QCOMPARE(xml->Root().Value, QStringLiteral("two words"));
        // Trimming comes from the options CreateSimpleXMLVx sets; an object constructed directly
        // keeps outer blanks.
        TJclSimpleXMLVx untrimmed;
        untrimmed.LoadFromString("<a> x </a>");
        QCOMPARE(untrimmed.Root().Value, QStringLiteral(" x "));
    }

    void withoutEntityEncodingWrittenRaw()
    {
        TJclSimpleXMLVx xml;
        xml.Root().Name = "a";
        xml.Root().Value = "&lt;";
        QCOMPARE(xml.SaveToString(), QStringLiteral("<a>&lt;</a>"));
        // Options are consulted at save time, so the same unchanged tree is now written with its
        // ampersand escaped.
        xml.Options |= sxoAutoEncodeEntity;
        QCOMPARE(xml.SaveToString(), QStringLiteral("<a>&amp;lt;</a>"));
    }

    void malformedRaises_data()
    {
        QTest::addColumn<QString>("text");
        // Holds a fragment to be found in the message, not the whole text.
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "Invalid XML document";
        QTest::newRow("mismatch") << "<a><b></a>"
                                  << "at character";
        QTest::newRow("unclosed") << "<a>"
                                  << "Invalid XML document";
        QTest::newRow("two roots") << "<a/><b/>"
                                   << "more than one root element";
        QTest::newRow("bad name") << "<1a/>"
                                  << "Invalid XML document";
        // The tags balance, so nothing but the depth of 1100 can cause the error.
        QTest::newRow("too deep") << QString("<a>").repeated(1100) + QString("</a>").repeated(1100)
                                  << "nested deeper";
    }
    void malformedRaises()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        auto xml = CreateSimpleXMLVx(false);
        xml->Root().Name = "kept";
        try {
            xml->LoadFromString(text);
            QFAIL("no error");
        } catch (const EJclSimpleXMLError& e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        }
        // In the mismatch row <b> opens before the error shows; no half-read children may remain
        // under the root.
        QCOMPARE(xml->Root().ItemCount(), 0);
    }

    void unnamedElementNotWritten()
    {
        // A new document's root has no name, so saving raises an error. Item with an index out of
        // range raises too, where ItemNamed would return null.
        TJclSimpleXMLVx xml;
        QVERIFY_THROWS_EXCEPTION(EJclSimpleXMLError, xml.SaveToString());
        QVERIFY_THROWS_EXCEPTION(EJclSimpleXMLError, xml.Root().Item(0));
    }
};

// Supplies a main without a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestJclSimpleXMLVx)
#include "tst_JclSimpleXMLVx.moc"
