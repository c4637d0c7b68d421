; LEDs on RC0-RC3 count up about four times a second on the internal oscillator at 4 MHz;
; the wait sits in the last page, so the file spans all 2 K words. The IDs carry 6.1.6.0.
; The part has no EEPROM; its calibration word at 0x2008 is the chip's: a file has none,
; and Kolbrix keeps it.
; Build: gpasm -p16f616 blink16f616.asm
        #include <p16f616.inc>
        errorlevel -302         ; bank bits are set by hand
        errorlevel -306         ; page bits are set by hand
        __config _FOSC_INTOSCIO & _WDTE_OFF & _PWRTE_ON & _MCLRE_ON & _CP_OFF & _IOSCFS_4MHZ & _BOREN_ON
        __idlocs 0x6160

        cblock  0x40
          count1
          count2
          count3
        endc

        org     0x000
        clrf    PCLATH
        goto    start

        org     0x005
start   bsf     STATUS, RP0     ; bank 1
        clrf    TRISC           ; port C outputs
        clrf    ANSEL           ; no analogue inputs
        bcf     STATUS, RP0
        clrf    PORTC
loop    incf    PORTC, f
        movlw   high wait250
        movwf   PCLATH
        call    wait250
        clrf    PCLATH
        goto    loop

; about 250 ms at 1 us per instruction
        org     0x700
wait250 movlw   d'2'
        movwf   count3
w3      movlw   d'163'
        movwf   count2
w2      clrf    count1
w1      decfsz  count1, f
        goto    w1
        decfsz  count2, f
        goto    w2
        decfsz  count3, f
        goto    w3
        return

        end
