#pragma once
// Names of the tank-wide messages; senders and receivers use these so a typo cannot split them.

namespace Varnak::Ostrak::Tank_Messages {

inline constexpr const char* Get_Input_Type = "Get_Input_Type";                          ///< int: input type
inline constexpr const char* Selected = "Selected";                                      ///< bool: the player's tank
inline constexpr const char* Pause = "Pause";                                            ///< bool: game paused
inline constexpr const char* MainBody_Destroyed_Linkage = "MainBody_Destroyed_Linkage";  ///< none
inline constexpr const char* Turret_Destroyed_Linkage = "Turret_Destroyed_Linkage";      ///< none
inline constexpr const char* Track_Destroyed_Linkage = "Track_Destroyed_Linkage";        ///< bool: left track
inline constexpr const char* Respawned = "Respawned";                                    ///< none
inline constexpr const char* Prepare_Removing = "Prepare_Removing";                      ///< none
inline constexpr const char* Change_Camera_Settings = "Change_Camera_Settings";          ///< CameraPoint
inline constexpr const char* Get_Damage_Script = "Get_Damage_Script";                    ///< object: the tank's damage centre
inline constexpr const char* Get_Aiming_Script = "Get_Aiming_Script";                    ///< object: the aiming controller
inline constexpr const char* Start_Breaking = "Start_Breaking";                          ///< none: a track piece falls apart

}  // namespace Varnak::Ostrak::Tank_Messages
