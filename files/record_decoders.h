#pragma once
// The decoders of the record texts (profile/record_text.h): each fills the current
// (appended, not yet posted) row of a slot's work table from one record text, in the
// device form or the profile form, and resolves the names the record gives to the entry
// ids of the lists they name through the list services. The profile reader and the
// engine's Load and Compare call them through PbkDecoderOf.

#include <QByteArray>

#include "profile/record_text.h"

bool PbkDecodeControlRecord(int slot, int listId, int recordNumber, int target, int accessWord,
                            const QByteArray& text);
bool PbkDecodeChannelRecord(int slot, int listId, int recordNumber, int target, int accessWord,
                            const QByteArray& text);
bool PbkDecodeNetworkRecord(int slot, int listId, int recordNumber, int target, int accessWord,
                            const QByteArray& text);
bool PbkDecodePhoneLinkRecord(int slot, int listId, int recordNumber, int target, int accessWord,
                              const QByteArray& text);
bool PbkDecodeAddressRecord(int slot, int listId, int recordNumber, int target, int accessWord,
                            const QByteArray& text);
bool PbkDecodeKeyRecord(int slot, int listId, int recordNumber, int target, int accessWord,
                        const QByteArray& text);
bool PbkDecodeNetRecord(int slot, int listId, int recordNumber, int target, int accessWord,
                        const QByteArray& text);
bool PbkDecodeModeRecord(int slot, int listId, int recordNumber, int target, int accessWord,
                         const QByteArray& text);

// The decoder of a list (lists 0 to 7), null for the others.
TPbkDecoder PbkDecoderOf(int listId);
