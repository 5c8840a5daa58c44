// FOG connector: the single connector that lets operators take FOG shells, faces and edges (its
// opening and closing, the correspondence table and the lists it keeps while open, the opening
// token of our own operators), the connector's messages under QRKDUMP, and the FOG shell check.
//
// May include: platform/runtime, platform/system, platform/database, platform/math,
// platform/modeler, pile, eval, composite, analysis, distance, topology. Exceptions: none.
//
// Came from elsewhere: shllim, subsystem 8's (see the cuts below). The sweep calls the
// connector's entries and the conversions of G shells call the shell check, so both stay here,
// the lowest folder holding what they call.
//
// Families:
//   connector.h: Opening and closing, the correspondence table, the label and pair lists
//   messages.h: Messages and traces under QRKDUMP and the mapping of internal statuses
//   shell_check.h: The FOG shell check, its report, and its face, boundary and edge checks
//
//   face_to_pile.h: A FOG face to a pile face, with its support and edge curves normalised
//   database_reads.h: The conversions' reads of database objects and their step runner
//   links_to_classical.h: Links of transferred points and aggregate curves carried over
//   fog_to_classical.h: FOG inputs converted to classical ones, G shells to classical shells
//   links_to_fog.h: Links of the points and aggregate curves of results carried over to FOG
//   classical_to_fog.h: Classical results converted back to FOG form, shells to G shells
// The FOG cuts:
//   cut_c2.h: The cut at C2 discontinuities of a shell's face and the division of a curve
//   cut.h: The cut along iso joins, the cells' supports and the portions of G edges
//   cut_iso_joins.h: Iso edges of the cut and the pending joins that share them
//   cut_traces.h: The debug levels of the cuts' lines
//   cut_work.h: The cuts' work arrays, from the scratch allocator beyond a fixed count
//   cut_regions.h: Cell regions of the cut, the perimeter walk, end points and positions
//   sweep_settings.h: shllim, the sweep's (subsystem 8's) re-approximation switch and section
//     parameter list; the C2 cut reads it, so it stays here, the lowest folder of its callers
#pragma once

#include "fog/connector.h"
#include "fog/messages.h"
#include "fog/shell_check.h"

#include "fog/face_to_pile.h"

#include "fog/database_reads.h"
#include "fog/fog_to_classical.h"
#include "fog/links_to_classical.h"
#include "fog/links_to_fog.h"
#include "fog/classical_to_fog.h"

#include "fog/cut.h"
#include "fog/cut_c2.h"
#include "fog/cut_iso_joins.h"
#include "fog/cut_regions.h"
#include "fog/cut_traces.h"
#include "fog/cut_work.h"
#include "fog/sweep_settings.h"
