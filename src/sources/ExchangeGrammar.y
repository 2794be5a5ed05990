/* The exchange grammar: one grammar for EXPRESS schemas and STEP physical files; the first
   keyword of a file decides its branch. The EXPRESS actions live in ExpressActions.cpp, the STEP
   actions in StepActions.cpp. */

%code requires {
#include "sources/ExchangeTokenValue.h"
}

%code {
#include "sources/ExchangeParser.h"
#include "sources/ExchangeScanner.h"
#include "sources/ExpressActions.h"
#include "sources/StepActions.h"

#define exchangelex ScanExchangeToken
#define exchangeerror StepParserError
// The parser's own texts for its two failures.
#define YY_(message) ParserMessage(message)
// Stacks start at 200 entries and double up to 10,000; they live in blocks that a read abandoned
// by an exception still frees.
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
#define YYMALLOC AllocateParserStack
#define YYFREE FreeParserStack
#define YYCOPY(To, From, Count) ParserStackCopy((From), (To), (Count) * sizeof(*(From)))
}

%define api.prefix {exchange}
%define api.token.prefix {TOK_}
%define api.value.type {ExchangeTokenValue}
%token-table

/* After a statement of a DERIVE, UNIQUE or WHERE clause, a UNIQUE, SELF or IDENTIFIER token
   shifts as the start of one more statement: a clause takes every statement that follows it,
   explicit attributes after it included. */
%expect 3

%token STARTschema 258 ENDEschema 259 UNUSED260 260 REAL 261 INTEGER 262 STRING 263
%token IDENTIFIER 264 SONSTIGES 265 SEPARATOR 266 COMMA 267 SEMI 268 EQUAL 269 COLON 270
%token DOLLAR 271 STERN 272 DATATYPE 273 POINT 274 ENTITY 275 ENDENTITY 276 TYPE 277
%token ENDTYPE 278 RULE 279 ENDRULE 280 FUNCTION 281 ENDFUNCTION 282 INVERSE 283 SELF 284
%token FOR 285 DERIVE 286 UNIQUE 287 WHERE 288 MANY 289 AGGR 290 AGGREND 291 OPTIONAL 292
%token OPEN 293 CLOSE 294 SUPERtype 295 SUBtype 296 ABSTRACT 297 ONE 298 OF 299
%token ENUMERATION 300 SELECT 301 STARTphysfile 302 ENDphysfile 303 SECTIONheader 304
%token SECTIONdata 305 SECTIONend 306 INSTANCE 307 EnumVALUE 308 LOGIVAL 309

%start exchange_file

%%

exchange_file
  : express_schema
  | step_file
  | error                                   { OnSyntaxError(); YYABORT; }
  ;

/* The STEP branch. An action that answers false ends the parse with 1. */
step_file
  : STARTphysfile header_section data_section ENDphysfile { OnEndOfStepFile(); }
  ;

header_section
  : SECTIONheader header_record_list SECTIONend { if (!OnEndOfHeader()) YYABORT; }
  ;

data_section
  : SECTIONdata instance_list SECTIONend    { if (!OnEndOfData(true)) YYABORT; }
  | SECTIONdata SECTIONend                  { if (!OnEndOfData(false)) YYABORT; }
  ;

instance_list
  : instance_list instance_record
  | instance_record
  ;

header_record_list
  : header_record_list header_record
  | header_record
  ;

header_record
  : header_record_name parameter_list SEMI
  ;

header_record_name
  : IDENTIFIER                              { if (!OnHeaderRecord($1)) YYABORT; }
  ;

instance_record
  : instance_head parameter_list SEMI
  ;

instance_head
  : INSTANCE EQUAL IDENTIFIER               { if (!OnInstanceHead($1, $3)) YYABORT; }
  ;

parameter_list
  : list_open parameters list_close
  | OPEN CLOSE
  ;

list_open
  : OPEN                                    { OnListOpen(); }
  ;

list_close
  : CLOSE                                   { OnListClose(); }
  ;

parameters
  : parameters parameter_separator parameter
  | parameter
  ;

parameter_separator
  : COMMA                                   { if (!OnParameterSeparator()) YYABORT; }
  ;

parameter
  : INTEGER                                 { if (!OnIntegerParameter($1)) YYABORT; }
  | REAL                                    { if (!OnRealParameter($1)) YYABORT; }
  | STRING                                  { if (!OnStringParameter($1)) YYABORT; }
  | EnumVALUE                               { if (!OnEnumParameter($1)) YYABORT; }
  | LOGIVAL                                 { if (!OnLogicalParameter($1)) YYABORT; }
  | INSTANCE                                { if (!OnReferenceParameter($1)) YYABORT; }
  | DOLLAR                                  { if (!OnEmptyParameter()) YYABORT; }
  | STERN                                   { if (!OnStarParameter()) YYABORT; }
  | parameter_list                          { if (!OnEmptyParameter()) YYABORT; }
  ;

express_schema
  : schema_head schema_body schema_end      { OnEndOfSchema(); }
  ;

schema_head
  : STARTschema SEPARATOR IDENTIFIER SEMI   { OnSchemaHead($3); }
  ;

schema_end
  : ENDEschema
  ;

/* Right-recursive: every element stays on the stacks until END_SCHEMA. */
schema_body
  : schema_element schema_body
  | schema_element
  ;

schema_element
  : entity_decl
  | type_decl
  | rule_decl
  | function_decl
  ;

entity_decl
  : entity_head entity_body entity_end
  | entity_head entity_end
  ;

entity_head
  : ENTITY IDENTIFIER                       { OnEntityHead($2); }
  ;

entity_end
  : ENDENTITY SEMI
  ;

subsuper_decl
  : supertype_decl SEMI
  | supertype_decl subtype_decl SEMI
  | subtype_decl supertype_decl SEMI
  | subtype_decl SEMI
  | SEMI
  ;

subtype_decl
  : SUBtype OPEN name_list CLOSE            { OnSubtypeOf(); }
  ;

supertype_decl
  : supertype_keyword supertype_expr        { OnSupertypeOf(); }
  | supertype_keyword                       { OnBareSupertype(); }
  ;

supertype_keyword
  : ABSTRACT                                { OnSupertypeKeyword(1); }
  | SUPERtype                               { OnSupertypeKeyword(0); }
  ;

supertype_expr
  : supertype_term
  | OPEN supertype_term CLOSE
  | OPEN supertype_term supertype_term CLOSE
  | OPEN supertype_term supertype_term supertype_term CLOSE
  ;

supertype_term
  : ONE OPEN name_list CLOSE                { OnSupertypeWord(&$1); }
  | ONE name                                { OnSupertypeWord(&$1); }
  | name_list                               { OnSupertypeWord(nullptr); }
  ;

name_list
  : name
  | name_list COMMA name
  | name_list COMMA OPEN name ONE name CLOSE
  ;

name
  : IDENTIFIER                              { OnName($1); }
  ;

entity_body
  : entity_body entity_item
  | entity_item
  ;

entity_item
  : subsuper_decl
  | attribute_decl
  | INVERSE                                 { OnInverse(); }
  | derive_clause
  | unique_clause
  | where_clause
  ;

attribute_decl
  : attribute_name COLON attribute_type_opt SEMI { OnAttribute(); }
  ;

attribute_name
  : IDENTIFIER                              { OnAttributeName($1); }
  | SELF IDENTIFIER POINT IDENTIFIER        { OnAttributeName($4); }
  ;

attribute_type_opt
  : attribute_type                          { OnOptional(0); }
  | OPTIONAL attribute_type                 { OnOptional(1); }
  ;

attribute_type
  : base_or_inverse_type                    { OnNoAggregate(); }
  | aggregate_spec base_or_inverse_type
  | aggregate_spec aggregate_spec base_or_inverse_type
  ;

base_or_inverse_type
  : simple_type
  | UNIQUE SEPARATOR simple_type
  | simple_type FOR IDENTIFIER              { OnPartner($3); }
  ;

simple_type
  : IDENTIFIER                              { OnNamedType($1); }
  | DATATYPE                                { OnDataType($1); }
  | DATATYPE OPEN INTEGER CLOSE             { OnDataTypeWithWidth($1, $3); }
  ;

aggregate_spec
  : AGGR INTEGER COLON upper_bound AGGREND  { OnAggregate($1, $2); }
  ;

upper_bound
  : INTEGER                                 { OnUpperBound($1.integer); }
  | MANY                                    { OnUpperBound(0); }
  ;

type_decl
  : TYPE IDENTIFIER EQUAL type_body type_end { OnTypeDeclaration($2); }
  ;

type_end
  : ENDTYPE SEMI
  | where_clause ENDTYPE SEMI
  ;

type_body
  : enumeration_type                        { OnTypeKind(1); }
  | select_type                             { OnTypeKind(2); }
  | alias_type                              { OnTypeKind(3); }
  ;

enumeration_type
  : ENUMERATION OF OPEN name_list CLOSE SEMI
  ;

select_type
  : SELECT OPEN name_list CLOSE SEMI
  ;

alias_type
  : alias_base SEMI
  | aggregate_spec alias_base SEMI          { OnAggregateAlias(); }
  ;

alias_base
  : IDENTIFIER                              { OnAliasBase($1, false); }
  | DATATYPE                                { OnAliasBase($1, false); }
  | DATATYPE OPEN INTEGER CLOSE             { OnAliasBase($1, true); }
  ;

derive_clause
  : DERIVE statement_list
  ;

unique_clause
  : UNIQUE SEPARATOR IDENTIFIER statement_list
  | UNIQUE IDENTIFIER statement_list
  ;

where_clause
  : WHERE SEPARATOR IDENTIFIER statement_list
  | WHERE IDENTIFIER statement_list
  ;

statement_list
  : statement statement_list
  | statement
  ;

rule_decl
  : RULE IDENTIFIER FOR body_items ENDRULE SEMI
  ;

function_decl
  : FUNCTION IDENTIFIER OPEN body_items ENDFUNCTION SEMI
  ;

body_items
  : body_item
  | body_items body_item
  ;

body_item
  : statement
  | WHERE
  ;

statement
  : token_run SEMI
  ;

token_run
  : token_run any_token
  | any_token
  ;

any_token
  : COLON | DATATYPE | UNIQUE | OPEN | CLOSE | EQUAL | COMMA | SELF | OF | ONE | SEPARATOR
  | INTEGER | REAL | STRING | POINT | AGGR | MANY | AGGREND | IDENTIFIER | EnumVALUE
  | SONSTIGES | DOLLAR | STERN
  ;

%%

const char* ExchangeTokenName(int token) { return yytname[YYTRANSLATE(token)]; }
