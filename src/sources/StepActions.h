// The actions of the STEP branch of the exchange grammar (ExchangeGrammar.y). Header records become
// instances of header entities, instance records instances of the model's entities; references are
// collected and resolved at the end of the data section. An action that answers false ends the parse.
#pragma once

#include "sources/ExchangeTokenValue.h"

// A header record's name: its entity (made under "header_schema" when the model has none) gets a new
// instance, whose attributes take the record's parameters.
bool OnHeaderRecord(const ExchangeTokenValue& name);
// ENDSEC of the header: the "StepCache" entity and its instance are made.
bool OnEndOfHeader();
// "#n=NAME": a new instance of the entity. False for an entity the model lacks (with a log line) or
// one that makes no instances.
bool OnInstanceHead(const ExchangeTokenValue& number, const ExchangeTokenValue& name);
void OnListOpen();
void OnListClose();
// A comma: the next attribute at the record's own list level, the next value of the same attribute
// inside a list.
bool OnParameterSeparator();
bool OnIntegerParameter(const ExchangeTokenValue& value);
bool OnRealParameter(const ExchangeTokenValue& value);
bool OnStringParameter(const ExchangeTokenValue& value);
bool OnEnumParameter(const ExchangeTokenValue& value);
bool OnLogicalParameter(const ExchangeTokenValue& value);
// A reference: a reference row, resolved at the end of the data section.
bool OnReferenceParameter(const ExchangeTokenValue& value);
// "$" or a list that is itself a value: nothing is stored.
bool OnEmptyParameter();
// "*": the attribute waits for a later parameter of the record.
bool OnStarParameter();
// ENDSEC of the data section: references resolved (when there were instance records), the cache
// removed.
bool OnEndOfData(bool withInstances);
void OnEndOfStepFile();

// After every parse: a STEP read that stopped before its end leaves its rows in the "StepCache"
// instance. Never throws.
void EndStepRead();
