package com.meridel.office.kxengine;

/** Records that the engine fills for the host. */
public final class KX {
    private KX() {}

    /** The state of the view, as IGetConfig reports it. */
    public static final class CONFIG_INFO {
        public int nCurPage;
        public int nTotalPages;
        public int bBGLoad;
        public int nZoomRatio;
        public int nRotateAngle;
        public int nMinZoom;
        public int nMaxZoom;
        public int nReflowState;
        public int nZoomLevel;
        public int bContinuousMode;
        public int nFitToWidthZoomValue;
        public int nFitToHeightZoomValue;
        public int nDocExtType;
        public int nOnlyOnePage;
        public SCROLLINFO scrollInfo = new SCROLLINFO();

        /** Which ways the view can move. */
        public static final class SCROLLINFO {
            public boolean possibleScrollLeft;
            public boolean possibleScrollUp;
            public boolean possibleScrollRight;
            public boolean possibleScrollDown;
            public boolean possibleScrollPrevPage;
            public boolean possibleScrollNextPage;
        }
    }
}
