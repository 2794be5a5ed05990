// The scanner's tokens, its echo mode and its literals.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/FileServices.h"
#include "sources/ExchangeGrammar.hpp"
#include "sources/ExchangeParser.h"
#include "sources/ExchangeScanner.h"
#include "sources/StepReaderState.h"

// The scanner's current match and its length, named as in a flex scanner with the prefix
// "exchange". Scan copies the text by this length right after each token, before it asks for the
// next one.
extern char* exchangetext;
extern int exchangeleng;

namespace {

// A copy of one token, free of the scanner's globals. The integer is taken over whatever the code
// is; value is filled just for identifiers, strings and enumeration values and is empty for the
// others.
struct Token {
  int code;
  std::string text;
  std::int32_t integer;
  std::string value;
};

// Scans the whole text in the given mode; what went to standard output lands in `echoed`.
std::vector<Token> Scan(const std::string& text, std::int32_t mode, std::string* echoed = nullptr) {
  // The reader state gets a bare pointer to this stream. Both ways out of Scan set that pointer
  // back to null before the file object goes out of scope.
  platform::TemporaryFile file;
  std::FILE* input = file.Open();
  EXPECT_NE(input, nullptr);
  std::fwrite(text.data(), 1, text.size(), input);
  // A stream that was written must be repositioned before it is read; this also puts the scanner
  // at the first character.
  std::rewind(input);
  ResetExchangeScanner();
  BeginRead(nullptr);
  // The mode and the input are in place before the first token is asked for: 0 scans tokens at
  // once, 1 starts by echoing.
  ReaderState().scanner.mode = mode;
  ReaderState().input = input;
  std::vector<Token> tokens;
  ::testing::internal::CaptureStdout();
  try {
    // Code 0 is the end of the text. It ends the loop and is not stored, so the expected lists
    // have no end token.
    for (int code = ScanExchangeToken(); code != 0; code = ScanExchangeToken()) {
      const ExchangeTokenValue& v = exchangelval;
      // For these three kinds the value carries text with a length of its own. It can differ from
      // the matched text: '/X/41' with its quotes matches seven characters, its value is the
      // single letter A.
      const bool hasText = code == TOK_IDENTIFIER || code == TOK_STRING || code == TOK_EnumVALUE;
      tokens.push_back({code, std::string(exchangetext, static_cast<std::size_t>(exchangeleng)), v.integer,
                        hasText ? std::string(v.text, v.length) : std::string()});
    }
  } catch (...) {
    ::testing::internal::GetCapturedStdout();
    // The scan can throw, as it does for "#4294967297". The capture, the scanner, the input and
    // the read are wound up here just as on the normal way out, so the next Scan in the same
    // process can start its own capture and read.
    ResetExchangeScanner();
    ReaderState().input = nullptr;
    EndRead();
    throw;
  }
  // Fetching the output also ends the capture, so it happens even when the caller did not ask for
  // the echo.
  const std::string out = ::testing::internal::GetCapturedStdout();
  if (echoed != nullptr) *echoed = out;
  ResetExchangeScanner();
  ReaderState().input = nullptr;
  EndRead();
  return tokens;
}

std::string Visible(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

// Each token as NAME'text', blank-separated.
std::string Render(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& t : tokens) {
    if (!out.empty()) out += ' ';
    // The names come from ExchangeTokenName, so the tables hold those names and not the numeric
    // codes. "ENTITY foo" gives two tokens with the texts "ENTITY " and "foo" and is rendered as
    // ENTITY'ENTITY ' IDENTIFIER'foo'.
    out += std::string(ExchangeTokenName(t.code)) + "'" + Visible(t.text) + "'";
  }
  return out;
}

// The quotes show which token took a blank: one that a keyword absorbs stands inside the keyword's
// text, one on its own is a SEPARATOR. A text that misses part of a pattern falls into smaller
// tokens: "1E5" has no point, so it is INTEGER 1 and IDENTIFIER E5.
TEST(ScannerTest, TokensInTokenMode) {
  const struct {
    const char* what;
    const char* input;
    const char* tokens;
  } cases[] = {
      {"a keyword that needs a separator", "ENTITY foo", "ENTITY'ENTITY ' IDENTIFIER'foo'"},
      {"without it, an identifier", "ENTITY;", "IDENTIFIER'ENTITY' SEMI';'"},
      {"OF absorbs separators", ") OF (", "CLOSE') ' OF'OF ' OPEN'('"},
      {"a bare OF is an identifier", ")OF(", "CLOSE')' IDENTIFIER'OF' OPEN'('"},
      {"ONEOF keeps its blank", "ONEOF (a, b)", "ONE'ONEOF ' OPEN'(' IDENTIFIER'a' COMMA', ' IDENTIFIER'b' CLOSE')'"},
      {"a comment needs its line feed", "-- note", "SONSTIGES'-' SONSTIGES'-' SEPARATOR' ' IDENTIFIER'note'"},
      {"a tab ends a line comment's text", "--\tx\n", "SONSTIGES'-' SONSTIGES'-' SEPARATOR'\\t' IDENTIFIER'x' SEPARATOR'\\n'"},
      {"comments vanish", "(* a\n b *)x -- c\ny", "IDENTIFIER'x' IDENTIFIER'y'"},
      {"logical words in capitals only", ".T. .TRUE. .U. .t. .ENUM_1.",
       "LOGIVAL'.T.' SEPARATOR' ' LOGIVAL'.TRUE.' SEPARATOR' ' LOGIVAL'.U.' SEPARATOR' ' EnumVALUE'.t.' SEPARATOR' ' "
       "EnumVALUE'.ENUM_1.'"},
      {"reals need a point", "1.5E-3 -.5 12. 1E5",
       "REAL'1.5E-3' SEPARATOR' ' REAL'-.5' SEPARATOR' ' REAL'12.' SEPARATOR' ' INTEGER'1' IDENTIFIER'E5'"},
      {"type words in capitals only", "Integer INTEGER(8)",
       "IDENTIFIER'Integer' SEPARATOR' ' DATATYPE'INTEGER' OPEN'(' INTEGER'8' CLOSE')'"},
      {"aggregates", "LIST [1:?] OF x", "AGGR'LIST [' INTEGER'1' COLON':' MANY'?' AGGREND'] OF ' IDENTIFIER'x'"},
      {"a redeclared attribute", "SELF\\a.b", "SELF'SELF\\' IDENTIFIER'a' POINT'.' IDENTIFIER'b'"},
      {"supertype words", "ABSTRACT SUPERTYPE OF (ONEOF(a)) SUBTYPE OF (b)",
       "ABSTRACT'ABSTRACT SUPERTYPE OF ' OPEN'(' ONE'ONEOF' OPEN'(' IDENTIFIER'a' CLOSE')' CLOSE') ' "
       "SUBtype'SUBTYPE OF ' OPEN'(' IDENTIFIER'b' CLOSE')'"},
      {"a whole FOR", "x FOR y", "IDENTIFIER'x' FOR' FOR ' IDENTIFIER'y'"},
      // A keyword that a letter, digit or "_" follows is no keyword.
      {"for in a word", "x formation", "IDENTIFIER'x' SEPARATOR' ' IDENTIFIER'formation'"},
      {"of in a word", "x offset", "IDENTIFIER'x' SEPARATOR' ' IDENTIFIER'offset'"},
      {"optional in a word", "x optional_size", "IDENTIFIER'x' SEPARATOR' ' IDENTIFIER'optional_size'"},
      {"inverse in a word", "x Inverse2", "IDENTIFIER'x' SEPARATOR' ' IDENTIFIER'Inverse2'"},
      {"oneof and andor in a word", "x oneofs andor_x",
       "IDENTIFIER'x' SEPARATOR' ' IDENTIFIER'oneofs' SEPARATOR' ' IDENTIFIER'andor_x'"},
      {"OF in a word after SUPERTYPE", "SUPERTYPE OFx", "IDENTIFIER'SUPERTYPE' SEPARATOR' ' IDENTIFIER'OFx'"},
      {"the optional OF after ABSTRACT SUPERTYPE", "ABSTRACT SUPERTYPE OFx",
       "ABSTRACT'ABSTRACT SUPERTYPE ' IDENTIFIER'OFx'"},
      {"OF in a word after ]", "] OFx", "SONSTIGES']' SEPARATOR' ' IDENTIFIER'OFx'"},
      {"CR LF reads as LF", "a\r\nb", "IDENTIFIER'a' SEPARATOR'\\n' IDENTIFIER'b'"},
      {"a lone CR is a character", "a\rb", "IDENTIFIER'a' SONSTIGES'\\r' IDENTIFIER'b'"},
      {"STEP words", "ISO-10303-21;\nHEADER;\n#12=X(.T.,$,*);ENDSEC;DATA;ENDSEC;END-ISO-10303-21;",
       "STARTphysfile'ISO-10303-21;\\n' SECTIONheader'HEADER;\\n' INSTANCE'#12' EQUAL'=' IDENTIFIER'X' OPEN'(' "
       "LOGIVAL'.T.' COMMA',' DOLLAR'$' COMMA',' STERN'*' CLOSE')' SEMI';' SECTIONend'ENDSEC;' SECTIONdata'DATA;' "
       "SECTIONend'ENDSEC;' ENDphysfile'END-ISO-10303-21;'"},
  };
  for (const auto& c : cases) EXPECT_EQ(Render(Scan(c.input, 0)), c.tokens) << c.what;
}

// In mode 1 the text goes to standard output until the word schema, in any of the cases tried
// here, or an instance number stands alone; from there on tokens come. In "x #12" the blank
// belongs to the INSTANCE token, so the echo is just "x".
TEST(ScannerTest, EchoModeCopiesTextUntilAWholeToken) {
  const struct {
    const char* what;
    const char* input;
    const char* tokens;
    const char* echoed;
  } cases[] = {
      {"a word that holds SCHEMA", "MYSCHEMAS x", "", "MYSCHEMAS x"},
      {"a leading comment that names the schema", "(* Schema for x *)\nSCHEMA s",
       "STARTschema'SCHEMA' SEPARATOR' ' IDENTIFIER's'", "(* Schema for x *)\n"},
      {"a line comment", "-- the schema\nschema", "STARTschema'schema'", "-- the schema\n"},
      {"plain text in front", "text before\nSchema", "STARTschema'Schema'", "text before\n"},
      {"dots and numbers inside words", "e.g. #12abc", "", "e.g. #12abc"},
      {"an instance number starts a STEP file", "x #12", "INSTANCE' #12'", "x"},
  };
  for (const auto& c : cases) {
    std::string echoed;
    // This Scan fills echoed, so it must run before the next check.
    EXPECT_EQ(Render(Scan(c.input, 1, &echoed)), c.tokens) << c.what;
    EXPECT_EQ(echoed, c.echoed) << c.what;
  }
}

// The scan starts in token mode, and END_SCHEMA; with its line feed is still a token. What follows
// is echoed, the comment too, and "schemas" starts nothing because it is not the whole word.
TEST(ScannerTest, EndOfSchemaTurnsBackToEchoMode) {
  std::string echoed;
  const std::vector<Token> tokens = Scan("END_SCHEMA;\n(* end of schema *)\nschemas", 0, &echoed);
  EXPECT_EQ(Render(tokens), "ENDEschema'END_SCHEMA;\\n'");
  EXPECT_EQ(echoed, "(* end of schema *)\nschemas");
}

TEST(ScannerTest, OtherCharactersAreReported) {
  std::string echoed;
  EXPECT_EQ(Render(Scan("a@", 0, &echoed)), "IDENTIFIER'a' SONSTIGES'@'");
  EXPECT_EQ(echoed, "TokSon(@)\n");
}

TEST(ScannerTest, TokenValues) {
  const std::vector<Token> tokens = Scan("'it''s /X/41' '/X/4G' 99999999999 -99999999999 -42 .RED. ,  .F.", 0);
  // Separators take the odd places up to 9. The comma absorbs the blank before it and the two
  // behind it, so it is token 11 and .F. follows directly as token 12.
  ASSERT_EQ(tokens.size(), 13u);
  EXPECT_EQ(tokens[0].value, "it's A");
  // G is no hexadecimal digit, so the five characters stay as they are.
  EXPECT_EQ(tokens[2].value, "/X/4G");
  // Digit runs beyond 32 bits saturate.
  EXPECT_EQ(tokens[4].integer, INT_MAX);
  EXPECT_EQ(tokens[6].integer, INT_MIN);
  EXPECT_EQ(tokens[8].integer, -42);
  EXPECT_EQ(tokens[10].value, "RED");
  EXPECT_EQ(tokens[11].integer, 4) << "a comma's value is its length, separators included";
  EXPECT_EQ(tokens[12].integer, 0);
}

TEST(ScannerTest, AnInstanceNumberBeyond32BitsStopsTheScanner) {
  // 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits, the number of another instance.
  // Plain integers saturate, instance numbers throw.
  EXPECT_THROW(Scan("#4294967297", 0), ExchangeScannerError);
  EXPECT_EQ(Scan("#2147483647", 0).at(0).integer, INT_MAX);
}

TEST(ScannerTest, LongTokensScanWhole) {
  const std::string name(20000, 'n');
  const std::string comment = "(*" + std::string(20000, 'c') + "*)";
  const std::vector<Token> tokens = Scan(comment + name + " 'q" + std::string(17000, 's') + "'", 0);
  // The name, the separator and the string; the long comment gives no token.
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].code, TOK_IDENTIFIER);
  EXPECT_EQ(tokens[0].value, name);
  EXPECT_EQ(tokens[2].code, TOK_STRING);
  // The q and 17000 times s, without the two quotes.
  EXPECT_EQ(tokens[2].value.size(), 17001u);
}

TEST(ScannerTest, UnescapeStepLiteral) {
  const struct {
    const char* input;
    // By the rows below, 2 takes off the first and the last character, 1 just the first ("#12"
    // gives "12"), and 3 leaves the text with its quotes.
    std::int32_t n;
    std::string expected;
  } cases[] = {
      {"'it''s /X/41'", 2, "it's A"}, {"'/X/4G'", 2, "/X/4G"},  {"'a/X/'", 2, "a/X/"},
      {"''", 2, ""},                   {"'", 2, ""},              {"#12", 1, "12"},
      {".RED.", 2, "RED"},             {"'''x'", 2, "'x"},        {"'/X/00'", 2, std::string(1, '\0')},
      {"'kept'", 3, "'kept'"},
  };
  for (const auto& c : cases) {
    // The literal is rewritten in its own buffer, so each row works on a copy.
    std::string text = c.input;
    const std::int32_t length = UnescapeStepLiteral(&text[0], static_cast<std::int32_t>(text.size()), c.n);
    // The result is cut by the returned length, not by a zero byte: '/X/00' yields one character
    // that is itself zero.
    EXPECT_EQ(std::string(text.c_str(), static_cast<std::size_t>(length)), c.expected) << c.input;
  }
}

}  // namespace
