#pragma once

namespace zt {

class TvxVirtualMachine;

// Host procedures through which scripts create the wrappers of the framework's own controls on a
// form (labels, buttons, edits, layouts, scroll boxes, shapes, timers, string lists...), plus the
// script methods those wrappers get beyond their type information. No state and no instances: the
// registry binds each procedure to its script name. Every creating procedure follows the factory
// protocol of the Pro factory (owner = the form, parent = argument 0, name = argument 1).
class TZtNativeFactory {
 public:
  TZtNativeFactory() = delete;

  // Creating methods of TForm.
  static void AddNewSearchBoxProc(TvxVirtualMachine* AMachine);
  static void AddNewRectangleProc(TvxVirtualMachine* AMachine);
  static void AddNewCircleProc(TvxVirtualMachine* AMachine);
  static void AddNewImageProc(TvxVirtualMachine* AMachine);
  static void AddNewMemoProc(TvxVirtualMachine* AMachine);
  static void AddNewTimerProc(TvxVirtualMachine* AMachine);
  static void AddNewMotionSensorProc(TvxVirtualMachine* AMachine);
  static void AddNewFramedScrollBoxProc(TvxVirtualMachine* AMachine);
  static void AddNewNativeLabelProc(TvxVirtualMachine* AMachine);
  static void AddNewNativeEditProc(TvxVirtualMachine* AMachine);
  static void AddNewNativeButtonProc(TvxVirtualMachine* AMachine);
  static void AddNewNativeListViewProc(TvxVirtualMachine* AMachine);
  static void AddNewHorzScrollBoxProc(TvxVirtualMachine* AMachine);
  static void AddNewLayoutProc(TvxVirtualMachine* AMachine);
  static void AddNewMenuFrameProc(TvxVirtualMachine* AMachine);
  static void NewStringListProc(TvxVirtualMachine* AMachine);
  static void AddNewChartProc(TvxVirtualMachine* AMachine);
  static void AddNewGIFImageProc(TvxVirtualMachine* AMachine);
  static void NewCanvasProc(TvxVirtualMachine* AMachine);
  static void NewControlProc(TvxVirtualMachine* AMachine);

  // Object methods: they do nothing (and set the empty result) when the current object is not of
  // their class.
  static void ChartInitSampleProc(TvxVirtualMachine* AMachine);
  static void GIFImageLoadFromFileProc(TvxVirtualMachine* AMachine);
  static void GIFImagePlayProc(TvxVirtualMachine* AMachine);
  static void GIFImageStopProc(TvxVirtualMachine* AMachine);
  static void CanvasAssignControlProc(TvxVirtualMachine* AMachine);
  static void CanvasBeginSceneProc(TvxVirtualMachine* AMachine);
  static void CanvasEndSceneProc(TvxVirtualMachine* AMachine);
  static void ControlComponentNameProc(TvxVirtualMachine* AMachine);
  static void ControlSetNameProc(TvxVirtualMachine* AMachine);
  static void ControlGetClassNameProc(TvxVirtualMachine* AMachine);
  // TControl.Click of the forms API: simulates a click on any control.
  static void ControlClickProc(TvxVirtualMachine* AMachine);
};

}  // namespace zt
