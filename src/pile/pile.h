// The pile: the store and its name marks, the record format with typed readers and writers,
// local topology records, lists and accumulators, the tolerance context, kernel start and end,
// error mnemonics and transfer, option-key checks and code lists, the conversions between the
// database and the pile with their memo, images, connections and support images.
//
// May include: platform/runtime, platform/system, platform/database, platform/math,
// platform/modeler.
// Exceptions: none.
//
// Came from elsewhere: the single-patch faces (vcrfca, swrkf1) of the grid topology, which the
// mass properties and the distance services call and which need only the pile and mathematics.
// Also: the chaining callback sxrcb5 from the fill and the mean plane shccmg from
// analysis, because the continuity order check and the sweep call them and they read only pile
// records. And the curve-on-surface operator wacv2dgr, which the FOG shell over a grid and
// the sweep's FOG entries call and which needs only the image services and the database.
//
// Families:
//   accumulators.h: List accumulators
//   chaining_callback.h: The chaining callback of the fill's boundary preparation
//   code_lists.h: Code lists
//   context_keys.h: The vocabulary of the tolerance context and its creation
//   context_read.h: Reading tolerances from the current context, and the callers' overrides
//   context_store.h: The tolerance context store
//   conversion_reads.h: What the database conversions and the image services share
//   conversion_replay.h: Conversions kept for replay
//   curve_mean_plane.h: Mean plane of a composite curve in space
//   db_to_pile.h: Database to pile conversion
//   error_transfer.h: Carrying statuses and warnings onto an operator's result
//   grid_image_curves.h: The 2D curve on a grid of a 3D aggregate curve's images
//   image_hierarchy.h: The hierarchy of an image record, its reader and its walk
//   images.h: Image and connection services of database points and oriented curves
//   kernel.h: Kernel start and end, the kernel data defaults and small kernel services
//   layout.h: The pile's record format
//   lists.h: List records and small writers
//   local_topology.h: Local topology records
//   marks.h: Name marks
//   memo.h: The conversion label memo
//   mnemonics.h: Error mnemonics, the end-of-operator message and the translation of internal
//   option_keys.h: Option-key checks of the exported operators
//   pile_to_db.h: Pile to database conversion
//   queries.h: Entity queries
//   readers.h: Typed attribute readers
//   records.h: Raw record access and the record header
//   single_patch_faces.h: Single-patch faces
//   registry_errors.h: The current error of the registry services, as the image services use it
//   store.h: The pile store
//   substitutes.h: Substitute routines for services the library does not provide
//   super_curve.h: The image super-curve and border runs
//   support_images.h: Point and curve images moved between an aggregate support and its parts
//   writers.h: Typed record writers
#pragma once

#include "pile/accumulators.h"
#include "pile/chaining_callback.h"
#include "pile/code_lists.h"
#include "pile/context_keys.h"
#include "pile/context_read.h"
#include "pile/context_store.h"
#include "pile/conversion_reads.h"
#include "pile/conversion_replay.h"
#include "pile/curve_mean_plane.h"
#include "pile/db_to_pile.h"
#include "pile/error_transfer.h"
#include "pile/grid_image_curves.h"
#include "pile/image_hierarchy.h"
#include "pile/images.h"
#include "pile/kernel.h"
#include "pile/layout.h"
#include "pile/lists.h"
#include "pile/local_topology.h"
#include "pile/marks.h"
#include "pile/memo.h"
#include "pile/mnemonics.h"
#include "pile/option_keys.h"
#include "pile/pile_to_db.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/registry_errors.h"
#include "pile/single_patch_faces.h"
#include "pile/store.h"
#include "pile/substitutes.h"
#include "pile/super_curve.h"
#include "pile/support_images.h"
#include "pile/writers.h"
