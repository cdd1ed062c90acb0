#ifndef MORDIVAL_ENGINE_BOOTSTRAPPERNAMES_H
#define MORDIVAL_ENGINE_BOOTSTRAPPERNAMES_H

// The words under which build descriptions declare bootstrapper actions: the
// sequence (the point of the installation an action belongs to), the stage
// within it and the operation it serves. The installation engine, the patch
// manager and the component tree all look actions up by these words, so they
// are spelled once, here.

namespace bootstrapper {

// Sequences.
constexpr const char* sequencePrep = "prep";             // before the packages are installed
constexpr const char* sequencePkgs = "pkgs";             // only its rollback runs, after a failed installation
constexpr const char* sequencePost = "post";             // after the packages are installed
constexpr const char* sequencePostPatch = "post-patch";  // after a patch was applied
constexpr const char* sequenceValidate = "validate";     // declared by descriptions, run by nothing

// Stages.
constexpr const char* stageExecute = "execute";    // the actions of the sequence
constexpr const char* stageCommit = "commit";      // run when the execute stage succeeded
constexpr const char* stageRollback = "rollback";  // run when it failed

// Operations.
constexpr const char* operationInstall = "install";
constexpr const char* operationRemove = "remove";

}  // namespace bootstrapper

#endif
