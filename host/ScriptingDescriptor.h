// The host's scripting descriptor as the plug-in uses it: Prepare reads the
// seven values of a recorded step, Finish writes them for the host to
// record.
//
// Keys, value types and the defaults a key takes when the host lists it but
// delivers no value:
//   'keyR' integer  Radius                     1
//   'keyE' integer  EdgeSharpness              100
//   'keyL' integer  LineContrast               100
//   'keyP' boolean  PreventNoiseAmplification  false
//   'keyN' integer  NoiseFactor                100
//   'keyS' float    NoiseLevel ("Sigma")       5.0 (a double, kept as float)
//   'keyJ' boolean  RemoveJPEG                 false
#pragma once

#include "DescriptorSuite.h"
#include "PluginHandles.h"
#include "ScriptedValues.h"

constexpr DescriptorKeyID kKeyRadius = 0x6B657952;        // 'keyR'
constexpr DescriptorKeyID kKeyEdgeSharpness = 0x6B657945; // 'keyE'
constexpr DescriptorKeyID kKeyLineContrast = 0x6B65794C;  // 'keyL'
constexpr DescriptorKeyID kKeyPreventNoise = 0x6B657950;  // 'keyP'
constexpr DescriptorKeyID kKeyNoiseFactor = 0x6B65794E;   // 'keyN'
constexpr DescriptorKeyID kKeyNoiseLevel = 0x6B657953;    // 'keyS'
constexpr DescriptorKeyID kKeyRemoveJpeg = 0x6B65794A;    // 'keyJ'

// True when the parameters are there, of version 0, and both suites are
// version 0 with all their procedures (18 to read, 16 to write). Newer
// versions count as absent.
bool DescriptorSuitesAvailable(const HostDescriptorParameters* parameters);
// Whether the host asks for the dialog (playInfo 1).
bool PlayDialogRequested(const HostDescriptorParameters* parameters);

// Reads the record's descriptor into the values (keys it lacks leave their
// fields) and answers whether the dialog is to be shown: true without usable
// suites (nothing read), else PlayDialogRequested. The descriptor is
// disposed after reading, through the host's handle suite only (without a
// suite it is left to the host), and cleared.
bool ReadScriptingDescriptor(PluginGlobals* globals, ScriptedValues& values);
// Writes the seven values, in the order R, E, L, P, N, S, J, into a new
// descriptor that replaces the record's (the one held before is disposed
// through the host's handle suite only); recordInfo := 0. Nothing without
// usable suites or a writer.
void WriteScriptingDescriptor(PluginGlobals* globals, const ScriptedValues& values);

// Ends a read: closes the reader, disposes and clears the descriptor. A
// close result other than 0 and errMissingParameter goes into the globals'
// status word.
void CloseDescriptorReader(PluginGlobals* globals, ReadDescriptorToken& token);
// Ends a write: disposes the previous descriptor, closes the writer and
// stores the descriptor it hands back; recordInfo := 0.
void CloseDescriptorWriter(PluginGlobals* globals, WriteDescriptorToken& token);
