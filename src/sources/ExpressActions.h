// The actions of the EXPRESS branch of the exchange grammar (ExchangeGrammar.y). They fill the
// reader's model through the model's own classes; the answers of the model's operations are not
// acted on.
#pragma once

#include <cstdint>

#include "sources/ExchangeTokenValue.h"

// SCHEMA name;
void OnSchemaHead(const ExchangeTokenValue& name);
// ENTITY name: the entity of that name takes the next number, or is made with it.
void OnEntityHead(const ExchangeTokenValue& name);
// SUBTYPE OF (names)
void OnSubtypeOf();
// SUPERTYPE OF (expression), with or without ABSTRACT
void OnSupertypeOf();
// ABSTRACT SUPERTYPE or SUPERTYPE without an expression
void OnBareSupertype();
void OnSupertypeKeyword(std::int32_t abstract);
// The ONEOF / AND / ANDOR word of a supertype term; null for a plain name list.
void OnSupertypeWord(const ExchangeTokenValue* word);
void OnName(const ExchangeTokenValue& name);
void OnInverse();
void OnAttribute();
void OnAttributeName(const ExchangeTokenValue& name);
void OnOptional(std::int32_t optional);
void OnNoAggregate();
void OnPartner(const ExchangeTokenValue& name);
void OnNamedType(const ExchangeTokenValue& name);
void OnDataType(const ExchangeTokenValue& word);
void OnDataTypeWithWidth(const ExchangeTokenValue& word, const ExchangeTokenValue& width);
void OnAggregate(const ExchangeTokenValue& word, const ExchangeTokenValue& lower);
void OnUpperBound(std::int32_t upper);
void OnTypeKind(std::int32_t kind);
void OnAliasBase(const ExchangeTokenValue& word, bool withWidth);
void OnAggregateAlias();
void OnTypeDeclaration(const ExchangeTokenValue& name);
// END_SCHEMA: the defined types are mapped, the entities sorted, inverse attributes linked and
// supertype attributes inherited.
void OnEndOfSchema();
// The one syntax error of a read: it ends the parse.
void OnSyntaxError();
