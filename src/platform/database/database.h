// The database library layer: the in-memory object store with its types, status words,
// attributes, lists, geometry and topology objects, registry classes, option sets, images, FOG
// connections and faces, the message service, the scratch allocator and files.
//
// May include: platform/runtime, platform/system.
// Exceptions: none.
//
// Families:
//   attributes.h: Attributes by W_ number
//   cell_lists.h: Lists of type 130002 made in one call
//   char_tables.h: Sorted character tables of the database library
//   codes.h: The database's vocabulary
//   connection_lists.h: The parameter connections of points (120002) listed from either end
//   conversion_support.h: Sizes the conversions between the database and the pile need before they
//   debug_lines.h: Debug lines of the database library's message service, written on the debug
//   errors.h: Status words, warning lists and error labels of database objects
//   fog_connections.h: FOG parameter connections (type 120019), one link each
//   fog_faces.h: FOG faces (210013) and the reads down to their oriented edges
//   fog_topology.h: G edges, oriented edges, boundaries and shells
//   geometry_readers.h: Readers of geometric objects
//   geometry_writers.h: Creators of geometric objects
//   images.h: Images attached to points and oriented curves on elementary supports, and their
//   key_search.h: Search of a key in a sorted table of fixed-width keys
//   lists.h: Lists of labels (130001, 130002, 130003), 2-D lists (130004), float lists (110002)
//   messages.h: The database library's message service
//   nurbs.h: NURBS curves (120015) and surfaces (120016): made in one call and read back
//   numbers.h: The database library's machine constants and the zeroing of reals
//   objects.h: The database's object store
//   option_sets.h: Option sets (type 300000)
//   parameter_boxes.h: Parameter boxes of FOG faces and aggregate curves
//   poisoning.h: Storage kept for reuse, poisoned for the address sanitizer while unused
//   queries.h: The queries every caller makes on a label
//   quiet_reads.h: Reads that leave every status word as it was
//   registry.h: The object registry
//   scratch.h: The database library's scratch allocator
//   scratch_file.h: The database library's direct-access scratch file
//   shape_records.h: Shape records of curves and surfaces (plane, line, circle, axes)
//   temp_records.h: The database library's temporary record stores
//   topology.h: Classical topology
#pragma once

#include "platform/database/attributes.h"
#include "platform/database/cell_lists.h"
#include "platform/database/char_tables.h"
#include "platform/database/codes.h"
#include "platform/database/connection_lists.h"
#include "platform/database/conversion_support.h"
#include "platform/database/debug_lines.h"
#include "platform/database/errors.h"
#include "platform/database/fog_connections.h"
#include "platform/database/fog_faces.h"
#include "platform/database/fog_topology.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/images.h"
#include "platform/database/key_search.h"
#include "platform/database/lists.h"
#include "platform/database/messages.h"
#include "platform/database/numbers.h"
#include "platform/database/nurbs.h"
#include "platform/database/objects.h"
#include "platform/database/option_sets.h"
#include "platform/database/parameter_boxes.h"
#include "platform/database/poisoning.h"
#include "platform/database/queries.h"
#include "platform/database/quiet_reads.h"
#include "platform/database/registry.h"
#include "platform/database/scratch.h"
#include "platform/database/scratch_file.h"
#include "platform/database/shape_records.h"
#include "platform/database/temp_records.h"
#include "platform/database/topology.h"
